// The comparison of a pose file with its rewrite (what Save, "vandrel -s"
// and the converter do before they replace a file) on generated pose files
// of 25 and 100 MB of actors with 200 short channels each (the many-channel
// pose of the save bench): the file against the Poser 5 rewrite of it as
// read, with every property kept; with the names and hidden lines the
// preferences' default leaves out (a million lines lost); and with the
// figure's materials before the actors (the rewrite writes them after). Each
// is printed beside one plain pass over the same bytes in the same run,
// with their ratio, and with the memory the comparison added.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "common/host.h"
#include "model/model.h"
#include "reader/channel_reader.h"
#include "reader/poser_file_reader.h"
#include "reader/rewrite_check.h"
#include "writer/pose_writer.h"

namespace {

using vandrel::bench::PeakMegabytes;
using vandrel::bench::PlainPassSeconds;

const std::string& Folder() {
  static const std::string folder = vandrel::bench::BenchFolder("rewrite-check-bench");
  return folder;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The Poser 5 rewrite of the file as read, with the properties switched
// off for saving as the preference says.
std::string Rewrite(const std::string& path, bool disableProperties) {
  vandrel::ResetModel();
  vandrel::gSettings.DisableProperties = disableProperties;
  vandrel::QuietHost host;
  vandrel::OpenFileOptions options;
  options.fileType = vandrel::kPz2;
  options.path = path;
  options.poser5Format = true;
  vandrel::ChannelReadResult channels;
  options.objectPartReader = [&](std::string_view text, vandrel::Host& h) {
    channels = vandrel::ReadObjectPart(text, h);
  };
  const vandrel::OpenFileResult read = vandrel::ReadPoserFile(options, host);
  vandrel::PoseWriteOptions save;
  save.Poser5 = true;
  save.NoChannels = read.channelsOff && !channels.ActorsListed;
  save.NoMaterials = read.noMaterialData;
  save.DisableThighLength = channels.DisableThighLength;
  save.RequiredVersion = vandrel::gState.RequiredVersion;
  std::string bytes;
  const std::string error = vandrel::BuildPoseFile(save, bytes);
  vandrel::ResetModel();
  vandrel::gSettings.DisableProperties = false;
  return read.ok && error.empty() ? bytes : std::string();
}

void BM_Compare(benchmark::State& state) {
  const std::size_t mb = static_cast<std::size_t>(state.range(0));
  const int shape = static_cast<int>(state.range(1));
  static const char* const names[] = {"kept", "default preferences", "figure first"};
  const std::string path = Folder() + "/many" + std::to_string(mb) + "-" + std::to_string(shape) + ".pz2";
  vandrel::bench::WriteActorsPose(path, mb << 20, 0, false, shape == 2);
  const std::string held = Bytes(path);
  const std::string written = Rewrite(path, shape == 1);
  if (written.empty()) state.SkipWithError("the read or the write failed");
  const double plain = PlainPassSeconds(path);
  vandrel::bench::ResetPeak();
  const double before = PeakMegabytes();
  double best = 1e9;
  std::size_t lost = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const vandrel::RewriteLoss loss = vandrel::CompareRewrite(held, written);
    best = std::min(best, vandrel::bench::Seconds(std::chrono::steady_clock::now() - start));
    lost = loss.lines.size();
  }
  const double added = PeakMegabytes() - before;
  state.counters["ratio"] = best / plain;
  std::printf(
      "%-20s %4zu MB  compare %.3f s  plain pass %.3f s  ratio %5.2f  peak +%.0f MB  (%zu lines lost)\n",
      names[shape], mb, best, plain, best / plain, added, lost);
  std::filesystem::remove(path);
}

BENCHMARK(BM_Compare)
    ->Args({25, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return vandrel::bench::RunThenRemove(argc, argv, Folder()); }
