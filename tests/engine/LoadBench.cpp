// Loading a full page: 255 objects of mixed kinds from a file.

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/InitCsite.h"
#include "engine/Site.h"
#include "tests/support/TempFolder.h"

namespace {

std::string FullPage() {
  std::string doc = "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n";
  const std::string elements[] = {
      "<QMText,t,10,10,300,40,0,16777215,1,0,1,-16,0,0,0,400,0,0,0,134,0,0,0,2,宋体>单词 word</QMText>\r\n",
      "<QMBmp,b,0,0,800,600,0,800,600,0,$bmp$back.bmp,1,>\r\n",
      "<QMButton,k,10,10,90,40,2,0,0,$bmp$k.bmp,10,10,LOAD:a.qmd,,$wav$c.wav,,2,>\r\n",
      "<QMFiller,f,10,100,200,124,3,1,无,无,1,0,3,>answer</QMFiller>\r\n",
      "<QMvar,v,分数,0,1,0,0,0,0,0,4,>\r\n",
  };
  // With 255 passes over five entries, i % 5 puts in each kind 51 times, interleaved, so
  // neighbouring objects always differ in kind.
  for (int i = 0; i < 255; ++i) doc += elements[i % 5];
  return doc;
}

void BM_LoadFullPage(benchmark::State& state) {
  const TempFolder temp("qm_bench_page");
  const auto file = temp.Path() / "page.qmd";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first load. Binary mode keeps the \r\n pairs as written.
  std::ofstream(file, std::ios::binary) << FullPage();
  CEngineApp app;
  app.m_strWorkDir = "C:\\w";
  // Declared after app, whose address it takes, so it is destroyed first. All iterations load into
  // this one site, while the reader is built anew and timed with each load.
  CSite site(&app);
  for (auto _ : state) {
    CInitCsite reader;
    reader.m_pSite = &site;
    benchmark::DoNotOptimize(reader.LoadFile(CString(file.string())));
  }
  state.counters["objects"] = site.m_nCount[0];
}
BENCHMARK(BM_LoadFullPage)->Unit(benchmark::kMicrosecond);

}  // namespace
