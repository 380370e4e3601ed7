// The device list page with a full discovery buffer (1024 devices) under the
// offscreen platform: filling the list, sorting it by IP and by a text
// column, and a FIND over it. Goals: fill under 50 ms, a sort under 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "tests/support/page_benchmark_main.h"
#include <cstdio>

#include "tests/support/fake_device_library.h"
#include "tests/support/shipped_data.h"
#include "ui/devicelist/device_columns.h"
#include "ui/main/divarod_dlg.h"
#include "ui/devicelist/dlg_dev_info.h"

namespace {

constexpr int kDevices = 1024;

struct Page {
  Page() {
    MainDialogInstance = &main;
    for (int i = 0; i < kDevices; ++i) {
      DeviceRecord r;
      char mac[18];
      std::snprintf(mac, sizeof mac, "00:1a:%02x:%02x:%02x:%02x", (i * 37) & 0xFF, (i * 11) & 0xFF, i >> 8,
                    i & 0xFF);
      r.mac = mac;
      r.ip = "10." + std::to_string((i * 7) % 256) + "." + std::to_string(i >> 8) + "." + std::to_string(i & 0xFF);
      r.type = i % 3 ? "IPC" : "NVR";
      r.version = "V4." + std::to_string(i % 17) + ".0 build 2026" + std::to_string(1000 + (i * 13) % 9000);
      r.model = "Model-" + std::to_string((i * 31) % 997);
      r.cloudId = "CLOUD" + std::to_string(100000 + (i * 7919) % 900000);
      r.devTime = "2026-12-10 08:" + std::to_string(10 + i % 50) + ":00";
      r.devStartTime = "2026-12-01 00:00:00";
      r.releaseTime = "2026-10-01";
      r.httpPort = static_cast<uint16_t>(80 + i % 50);
      r.tcpPort = static_cast<uint16_t>(34567 - i);
      r.onvifCapable = i % 2;
      r.onvifPort = r.onvifCapable ? r.httpPort : 0;
      library.fake.searchRecords.push_back(r);
    }
    // The shipped settings (every column), in a program folder of its own.
    if (const std::string error = testsupport::CopyShippedData(folder.path()); !error.empty())
      std::fprintf(stderr, "no program folder: %s\n", error.c_str());
    main.config.programFolder = folder.path() + "/";
    // The first search at start-up finds the whole fleet, as it would on a LAN.
    main.show();
    page = &main.devInfoPage;
    while (page->RowCount() < kDevices || main.searching) QApplication::processEvents();
  }
  ~Page() { MainDialogInstance = nullptr; }

  // Paints the list as the screen would after the change.
  void Paint() { page->deviceList.viewport()->repaint(); }

  QTemporaryDir folder;
  ScopedFakeDeviceLibrary library;
  CDivarodDlg main;
  CDlgDevInfo* page = nullptr;
};

Page* g_page = nullptr;
Page& Shared() { return *g_page; }

void BM_FillDeviceList(benchmark::State& state) {
  Page& p = Shared();
  for (auto _ : state) {
    p.page->FillDeviceList(p.main.deviceMap);
    p.Paint();
  }
  state.counters["rows"] = p.page->RowCount();
}
BENCHMARK(BM_FillDeviceList)->Unit(benchmark::kMillisecond);

void SortBy(benchmark::State& state, int column) {
  Page& p = Shared();
  p.page->FillDeviceList(p.main.deviceMap);
  for (auto _ : state) {
    p.page->OnDeviceColumnClick(column);  // flips between ascending and descending
    p.Paint();
  }
}

void BM_SortByIp(benchmark::State& state) { SortBy(state, kColIp); }
BENCHMARK(BM_SortByIp)->Unit(benchmark::kMillisecond);

void BM_SortByVersion(benchmark::State& state) { SortBy(state, kColVersion); }
BENCHMARK(BM_SortByVersion)->Unit(benchmark::kMillisecond);

void BM_FindOverAllDevices(benchmark::State& state) {
  Page& p = Shared();
  p.page->filterEdit.setText("build 20261");  // matches about one in nine, in the version column
  for (auto _ : state) {
    p.page->OnFind();
    p.Paint();
  }
  state.counters["rows"] = p.page->RowCount();
}
BENCHMARK(BM_FindOverAllDevices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunPageBenchmarks(argc, argv, g_page); }
