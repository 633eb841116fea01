"""The conversion of espeak-ng's IPA into the stored phonetic notation."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # nothing written into the source folder
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "wordlib"))
import build_words  # noqa: E402


class NotationTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.notation = build_words.Notation(os.path.join(build_words.HERE, "ipa_notation.tsv"))

    def test_converts_and_places_stress_before_the_syllable(self):
        cases = [
            ("kˈat", "k;t"),               # one syllable: no stress mark
            ("ðˈɪs", "26s"),
            ("ɐbˈaʊt", "4/ba0t"),          # the mark moves over one consonant
            ("mˈɛʒə", "/me74"),            # to the start of the word
            ("ɛkstɹˈiːm", "ek/stri:m"),    # over the longest onset "stɹ", not "kstɹ"
            ("ɪntˈɛnʃən", "6n/ten14n"),     # "nt" begins no syllable
            ("ɹɪspˌɒnsəbˈɪlɪti", "r6,sp5ns4/b6l6ti"),  # secondary stress too
            ("ˈaɪs kɹˈiːm", "/a6s /kri:m"),  # never across a space
            ("tʃˈɜːtʃ", "t14:t1"),
            ("dʒˈʌdʒ", "d73d7"),
        ]
        for ipa, expected in cases:
            self.assertEqual(self.notation.convert(ipa), expected, ipa)

    def test_a_symbol_the_table_lacks_stops_the_build(self):
        with self.assertRaisesRegex(build_words.BuildError, "U\\+0294"):
            self.notation.convert("ʔˈuː")


if __name__ == "__main__":
    unittest.main()
