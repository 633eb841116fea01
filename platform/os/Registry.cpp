/*
 * Keeps a registry in memory, backed by one text file. The calls that look up keys take the
 * store's lock, read the file on first use, turn the handle and sub-key into a root number and a
 * folded path, and work on one map of keys. A call that changes something rewrites the whole file
 * before it returns, so there is nothing left to flush. Helpers that are given the Store expect
 * the lock to be held already.
 */
#include "platform/os/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// `data` holds raw bytes and may contain zeros; its size is the value's size.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Key {
  int root = 0;
  std::string path;  // as first created, "\" between the parts
  std::map<std::string, Value> values;  // by folded name
};

// What a handle from NewHandle points to. It names the key by path and not by pointer, so it does
// not dangle when the key is erased.
struct OpenKey {
  int root;
  std::string folded;  // folded path
};

struct Store {
  std::mutex lock;
  std::string file;
  bool loaded = false;
  std::map<std::string, Key> keys;  // by root and folded path
  // The handles given out and not yet closed; a handle is looked up here before it is
  // dereferenced.
  std::set<OpenKey*> open;
};

Store& S() {
  static Store s;
  return s;
}

// The byte after a lead byte can equal a backslash or an ASCII letter, so the loops below take the
// two together.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// ASCII letters folded; double-byte characters kept whole.
std::string Fold(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    // For bytes 0x81 0x41 the 0x41 stays as it is; folded as a letter it would become 0x61,
    // another character.
    if (IsLead(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = static_cast<char>(std::tolower(c));
  }
  return out;
}

// Joins the parts of a path without empty ones, splitting at "\" only
// where it is a character of its own.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (IsLead(c) && i + 1 < path.size()) {
      part += path[i];
      part += path[++i];
    } else if (c == '\\') {
      // Leading, doubled and trailing backslashes add no part: "\A\\B\" gives "A" and "B".
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '\\';
    out += p;
  }
  return out;
}

// The root number keeps equal paths under different roots apart: "software" under root 1 is
// "1:software".
std::string Id(int root, const std::string& folded) { return std::to_string(root) + ":" + folded; }

// The predefined roots 0x80000000 to 0x80000003 become 0 to 3, so HKEY_CURRENT_USER is 1. -1 means
// the handle must be one from NewHandle.
int RootIndex(HKEY key) {
  auto v = reinterpret_cast<UINT_PTR>(key);
  if (v >= 0x80000000u && v <= 0x80000003u) return static_cast<int>(v - 0x80000000u);
  return -1;
}

// Names and data are written as hex so that a tab or line break in them cannot split a record:
// "A", tab, "b" becomes "410962".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  // Takes whole pairs only; an odd digit at the end is dropped.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  }
  return out;
}

// XDG_CONFIG_HOME comes first, then .config under HOME, then under /tmp; an empty variable counts
// as unset.
std::string DefaultFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return base + "/qm2000/registry";
}

void Load(Store& s) {
  if (s.loaded) return;
  // Set before reading, so a file that does not exist gives an empty registry and is not tried
  // again on each call.
  s.loaded = true;
  s.keys.clear();
  if (s.file.empty()) s.file = DefaultFile();
  std::ifstream in(s.file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    // Short lines and roots outside 0 to 3 are skipped, and the rest of the file is still read.
    if (f.size() < 3) continue;
    int root = std::atoi(f[1].c_str());
    if (root < 0 || root > 3) continue;
    std::string path = Unhex(f[2]);
    // Creates the key if need be, so a "V" line works without a "K" line before it.
    Key& k = s.keys[Id(root, Fold(path))];
    k.root = root;
    k.path = path;
    if (f[0] == "V" && f.size() >= 6) {
      Value v;
      v.name = Unhex(f[3]);
      v.type = static_cast<DWORD>(std::strtoul(f[4].c_str(), nullptr, 10));
      v.data = Unhex(f[5]);
      k.values[Fold(v.name)] = v;
    }
  }
}

// Writes a new file beside the old one and renames it over the old one, so a write that fails
// halfway leaves the previous registry in place.
bool Save(Store& s) {
  std::error_code error;
  std::filesystem::path file(s.file);
  std::filesystem::create_directories(file.parent_path(), error);
  std::string temp = s.file + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& [id, k] : s.keys) {
      out << "K\t" << k.root << '\t' << Hex(k.path) << '\n';
      for (const auto& [n, v] : k.values)
        out << "V\t" << k.root << '\t' << Hex(k.path) << '\t' << Hex(v.name) << '\t' << v.type << '\t' << Hex(v.data) << '\n';
    }
    // Flushing here brings out a write error before the rename; the end of the block closes the
    // file.
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temp, s.file, error);
  return !error;
}

// The root and folded path a handle and a sub-key name lead to.
bool Resolve(Store& s, HKEY key, LPCSTR subKey, int* root, std::vector<std::string>* parts) {
  int r = RootIndex(key);
  std::vector<std::string> base;
  if (r < 0) {
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!s.open.count(open)) return false;
    r = open->root;
    base = Split(s.keys[Id(open->root, open->folded)].path);
  }
  for (auto& p : Split(subKey ? subKey : "")) base.push_back(p);
  *root = r;
  *parts = base;
  return true;
}

// The store's `open` set holds the object until RegCloseKey deletes it. Opening a key twice gives
// two handles, each to be closed.
HKEY NewHandle(Store& s, int root, const std::string& folded) {
  auto* open = new OpenKey{root, folded};
  s.open.insert(open);
  return reinterpret_cast<HKEY>(open);
}

// A root's entry is made on demand, so values can be set directly under it. For other handles the
// result is null when the handle is unknown or its key is no longer in the map. The pointer holds
// only while the lock is held.
Key* KeyOf(Store& s, HKEY key) {
  int r = RootIndex(key);
  if (r >= 0) {
    Key& k = s.keys[Id(r, "")];
    k.root = r;
    return &k;
  }
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (!s.open.count(open)) return nullptr;
  auto it = s.keys.find(Id(open->root, open->folded));
  return it == s.keys.end() ? nullptr : &it->second;
}

}  // namespace

void SetRegistryFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().file = hostPath;
  // The next call that loads drops the keys in memory and reads the new file.
  S().loaded = false;
}

std::string RegistryFile() {
  std::lock_guard<std::mutex> guard(S().lock);
  return S().file.empty() ? DefaultFile() : S().file;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result, LPDWORD disposition) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  int root;
  std::vector<std::string> parts;
  if (!result || !Resolve(s, key, subKey, &root, &parts)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  bool created = false;
  // Every key on the way exists afterwards.
  for (size_t n = 1; n <= parts.size(); ++n) {
    std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<long>(n));
    std::string path = Join(prefix);
    // An existing entry is left untouched, so its values and the spelling it was created with
    // survive.
    auto [it, inserted] = s.keys.try_emplace(Id(root, Fold(path)));
    if (inserted) {
      it->second.root = root;
      it->second.path = path;
      created = true;
    }
  }
  // Opening keys that all exist writes nothing to disk.
  if (created && !Save(s)) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(s, root, Fold(Join(parts)));
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  int root;
  std::vector<std::string> parts;
  if (!result || !Resolve(s, key, subKey, &root, &parts)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  std::string folded = Fold(Join(parts));
  // A root can be opened even when it has no entry in the map; any other key must exist.
  if (!folded.empty() && !s.keys.count(Id(root, folded))) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  *result = NewHandle(s, root, folded);
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegCloseKey(HKEY key) {
  // Roots are constants, not allocated objects, so there is nothing to delete.
  if (RootIndex(key) >= 0) return static_cast<LONG>(ERROR_SUCCESS);
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  auto* open = reinterpret_cast<OpenKey*>(key);
  // The erase tells whether the handle was registered; an unknown pointer is refused before it
  // reaches the delete.
  if (!s.open.erase(open)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  delete open;
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegFlushKey(HKEY key) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  if (!KeyOf(s, key)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  return static_cast<LONG>(ERROR_SUCCESS);  // every change is already on disk
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  Key* k = KeyOf(s, key);
  if (!k) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  if (size && !data) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  // A REG_DWORD is four bytes, so readers can count on that size.
  if (type == REG_DWORD && size != 4) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  Value v;
  // A null name means the key's default value, stored under the empty name.
  v.name = name ? name : "";
  v.type = type;
  // The bytes are kept as given; no terminator is added to strings.
  v.data.assign(reinterpret_cast<const char*>(data), size);
  // Names that differ only in ASCII case share a slot, so setting "Volume" replaces "volume" and
  // its spelling.
  k->values[Fold(v.name)] = v;
  return Save(s) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_ACCESS_DENIED);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  Key* k = KeyOf(s, key);
  if (!k) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  auto it = k->values.find(Fold(name ? name : ""));
  if (it == k->values.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  const Value& v = it->second;
  if (type) *type = v.type;
  DWORD needed = static_cast<DWORD>(v.data.size());
  // Without a buffer the call only reports the size, or, with `size` null too, just that the value
  // exists.
  if (!data) {
    if (size) *size = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
  }
  if (!size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  // Nothing is copied in part: a 4-byte value with *size 2 sets *size to 4 and returns
  // ERROR_MORE_DATA, so the caller can retry.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, v.data.data(), needed);
  *size = needed;
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  int root;
  std::vector<std::string> parts;
  if (!Resolve(s, key, subKey, &root, &parts)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  std::string folded = Fold(Join(parts));
  // The path is empty only for a root itself, which cannot be deleted.
  if (folded.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  auto it = s.keys.find(Id(root, folded));
  if (it == s.keys.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  // The backslash at the end matters: "1:a\" matches the child "1:a\b" but not the neighbour
  // "1:ab". A key with children is refused.
  std::string childPrefix = Id(root, folded + "\\");
  for (const auto& [id, k] : s.keys) {
    if (id.compare(0, childPrefix.size(), childPrefix) == 0) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  }
  s.keys.erase(it);
  return Save(s) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_ACCESS_DENIED);
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  Key* k = KeyOf(s, key);
  if (!k) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  if (!k->values.erase(Fold(name ? name : ""))) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  return Save(s) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_ACCESS_DENIED);
}

// Gathers the direct children anew on each call, in the map's order. Creating or deleting keys
// between calls can therefore shift the indexes.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD, void*) {
  Store& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Load(s);
  int root;
  std::vector<std::string> parts;
  if (!Resolve(s, key, nullptr, &root, &parts)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  std::vector<std::string> children;
  for (const auto& [id, k] : s.keys) {
    if (k.root != root) continue;
    auto kp = Split(k.path);
    // A direct child has exactly one part more than its parent: under "A", "A\B" counts and
    // "A\B\C" does not.
    if (kp.size() != parts.size() + 1) continue;
    if (Fold(Join(std::vector<std::string>(kp.begin(), kp.end() - 1))) != Fold(Join(parts))) continue;
    children.push_back(kp.back());
  }
  if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& child = children[index];
  // The buffer needs room for the terminator: "Sound" needs *nameSize of at least 6, and on
  // success it is set to 5.
  if (!name || !nameSize || *nameSize <= child.size()) return ERROR_MORE_DATA;
  std::memcpy(name, child.c_str(), child.size() + 1);
  *nameSize = static_cast<DWORD>(child.size());
  return static_cast<LONG>(ERROR_SUCCESS);
}
