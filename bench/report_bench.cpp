// A 10,000-row list rendered to PDF by the report engine, against the floor:
// the same texts at the same positions drawn straight onto a QPdfWriter.
//   build/bench/report_bench --benchmark_min_time=1
// BM_ReportToPdf also gives the PDF's size; BM_EngineOverFloor reports
// engine time / floor time as "ratio"; BM_MasterDetailOverFloor the same for 1,000 receipts of ten lines each.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>

#include "bench/pdffloor.h"

namespace {

using namespace hr::bench::pdf;

// Also the size of the PDF written, as "pdf_bytes".
void BM_ReportToPdf(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) engine(f);
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(f.file("engine.pdf"))).size());
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

void BM_QPainterFloor(benchmark::State& state) {
  auto& f = fixture();
  Floor fl = floorOf(f);
  for (auto _ : state) floorDraw(f, fl);
}
BENCHMARK(BM_QPainterFloor)->Unit(benchmark::kMillisecond);

// Engine time over floor time for the same pages, as "ratio".
void overFloor(benchmark::State& state, bool receipts) {
  auto& f = fixture();
  Floor fl = floorOf(f, receipts);
  double engineSecs = 0, floorSecs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine(f, receipts);
    auto t1 = std::chrono::steady_clock::now();
    floorDraw(f, fl);
    auto t2 = std::chrono::steady_clock::now();
    engineSecs += std::chrono::duration<double>(t1 - t0).count();
    floorSecs += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = floorSecs > 0 ? engineSecs / floorSecs : 0;
}

void BM_EngineOverFloor(benchmark::State& state) { overFloor(state, false); }
BENCHMARK(BM_EngineOverFloor)->Unit(benchmark::kMillisecond);

void BM_MasterDetailOverFloor(benchmark::State& state) { overFloor(state, true); }
BENCHMARK(BM_MasterDetailOverFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
