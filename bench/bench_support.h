// Small pieces the benchmark programs share: a buffered writer of generated
// Poser text (TAB indentation, CR LF line ends), a folder for the generated
// files, the best of three timed runs, one plain pass over a file and the
// process's peak memory.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace vandrel::bench {

class Writer {
 public:
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() {
    Flush();
    if (file_) std::fclose(file_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  void Line(int indent, const std::string& text) {
    buffer_.append(static_cast<std::size_t>(indent), '\t').append(text).append("\r\n");
    if (buffer_.size() > (1u << 20)) Flush();
  }
  std::size_t written() const { return written_ + buffer_.size(); }

 private:
  void Flush() {
    if (file_) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    written_ += buffer_.size();
    buffer_.clear();
  }
  std::FILE* file_;
  std::string buffer_;
  std::size_t written_ = 0;
};

// The file's opening brace and version block.
inline void WriteHead(Writer& w) {
  w.Line(0, "{");
  w.Line(0, "version");
  w.Line(1, "{");
  w.Line(1, "number 4.01");
  w.Line(1, "}");
}

// A morph channel with `deltas` delta lines.
inline void WriteChannel(Writer& w, const std::string& name, int deltas) {
  w.Line(2, "targetGeom " + name);
  w.Line(3, "{");
  w.Line(3, "name " + name);
  w.Line(3, "initValue 0");
  w.Line(3, "hidden 0");
  w.Line(3, "keys");
  w.Line(4, "{");
  w.Line(4, "static  0");
  w.Line(4, "k  0  0");
  w.Line(4, "}");
  w.Line(3, "indexes " + std::to_string(deltas));
  w.Line(3, "numbDeltas 4000");
  w.Line(3, "deltas");
  w.Line(4, "{");
  for (int d = 0; d < deltas; ++d)
    w.Line(4, "d " + std::to_string(d * 7) + " 0.00123 -0.00045 0.000" + std::to_string(d % 97));
  w.Line(4, "}");
  w.Line(3, "}");
}

// A material of the figure, its block closed or left to the group's "}".
inline void WritePoseMaterial(Writer& w, const std::string& name, bool close) {
  w.Line(1, "material " + name);
  w.Line(1, "{");
  w.Line(2, "KdColor 0.8 0.6 0.5 1");
  w.Line(2, "KsColor 1 1 1 1");
  w.Line(2, "NsExponent 40");
  w.Line(2, "textureMap \":Runtime:Textures:Bench:" + name + ".jpg\"");
  w.Line(3, "0 0");
  if (close) w.Line(1, "}");
}

// Actors of 200 channels each and then 40 figure materials. With
// `perChannel` set, 80 actors whose channels' deltas fill that many bytes
// each; without, short channels (about 126 bytes: 790,000 channels in
// 100 MB) in as many actors as fill `target` bytes. `animated`: every
// channel holds a key of frame 10 as well; `figureFirst`: the materials
// come before the actors.
inline void WriteActorsPose(const std::string& path, std::size_t target, std::size_t perChannel,
                            bool animated = false, bool figureFirst = false) {
  Writer w(path);
  WriteHead(w);
  const auto figure = [&w] {
    w.Line(0, "figure");
    w.Line(1, "{");
    for (int m = 0; m < 40; ++m) WritePoseMaterial(w, "Skin" + std::to_string(m), true);
    w.Line(1, "}");
  };
  if (figureFirst) figure();
  for (int a = 0; perChannel != 0 ? a < 80 : w.written() < target; ++a) {
    w.Line(0, "actor part" + std::to_string(a) + ":1");
    w.Line(1, "{");
    w.Line(1, "name Part " + std::to_string(a));
    w.Line(1, "channels");
    w.Line(2, "{");
    for (int c = 0; c < 200; ++c) {
      const std::size_t stop = w.written() + perChannel;
      w.Line(2, "targetGeom Morph" + std::to_string(c) + (c % 2 ? "Open" : ""));
      w.Line(3, "{");
      w.Line(3, "name Morph " + std::to_string(c));
      w.Line(3, "hidden 0");
      w.Line(3, "keys");
      w.Line(4, "{");
      w.Line(4, "static 0");
      w.Line(4, "k  0  0.25");
      if (animated) w.Line(4, "k  10  0.75");
      w.Line(4, "}");
      if (perChannel != 0) {
        w.Line(3, "deltas");
        w.Line(4, "{");
        for (int d = 0; w.written() < stop; ++d)
          w.Line(4, "d " + std::to_string(d) + " 0.00123 -0.00045 0.00067");
        w.Line(4, "}");
      }
      w.Line(3, "}");
    }
    w.Line(2, "}");
    w.Line(1, "}");
  }
  if (!figureFirst) figure();
  w.Line(0, "}");
}

// Runs the benchmarks the command line chooses, then removes `folder`, where
// they wrote their files.
inline int RunThenRemove(int argc, char** argv, const std::string& folder) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}

// The actors of the character WriteCharacter writes.
inline constexpr int kFigureActors = 30;
inline std::string FigureActor(int a) { return a == 0 ? "BODY:1" : "limb" + std::to_string(a) + ":1"; }

// One figure: the first part, then each actor with morphs of 200 deltas
// until the file reaches `megabytes`, then the figure block.
inline void WriteCharacter(const std::string& path, std::size_t megabytes) {
  Writer f(path);
  WriteHead(f);
  f.Line(0, "figureResFile :Runtime:Geometries:Bench:big.obj");
  for (int a = 0; a < kFigureActors; ++a) {
    f.Line(0, "actor " + FigureActor(a));
    f.Line(1, "{");
    f.Line(1, "storageOffset 0 0.2 0");
    f.Line(1, "}");
  }
  f.Line(0, "figureResFile :Runtime:Geometries:Bench:big.obj");
  const std::size_t target = megabytes << 20;
  for (int a = 0; a < kFigureActors; ++a) {
    f.Line(0, "actor " + FigureActor(a));
    f.Line(1, "{");
    f.Line(1, "name Limb " + std::to_string(a));
    f.Line(1, "channels");
    f.Line(2, "{");
    const std::size_t stop =
        f.written() + (target - std::min(target, f.written())) / std::size_t(kFigureActors - a);
    for (int c = 0; f.written() < stop; ++c) WriteChannel(f, "Morph" + std::to_string(c), 200);
    f.Line(2, "}");
    f.Line(1, "setGeomHandlerOffset 0 0.1 0");
    f.Line(1, "}");
  }
  f.Line(0, "figure");
  f.Line(1, "{");
  f.Line(1, "name    Figure 1");
  f.Line(1, "root BODY:1");
  f.Line(1, "figureType 1");
  for (int m = 0; m < 40; ++m) {
    f.Line(1, "material Mat" + std::to_string(m));
    f.Line(2, "{");
    f.Line(2, "KdColor 0.8 0.6 0.5 1");
    f.Line(2, "KsColor 1 1 1 1");
    f.Line(2, "NsExponent 30");
    f.Line(2, "}");
  }
  f.Line(1, "}");
  f.Line(0, "}");
}

// The shortest of three runs of `run`, each after its own `prepare`, in seconds.
inline double Best(const std::function<void()>& prepare, const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    prepare();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

inline double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A folder of this run for generated files: <temp>/vandrel-<name>-<pid>.
inline std::string BenchFolder(const std::string& name) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("vandrel-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

// The last plain pass's count, kept so the pass is not optimised away.
inline volatile std::size_t gPlainPassLines = 0;

// One plain pass over the file (read it through, count its line ends), the
// best of three runs in seconds: what the readers' figures are measured against.
inline double PlainPassSeconds(const std::string& path) {
  static char buffer[1 << 20];
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t lines = 0;
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
    if (fd >= 0) ::close(fd);
    gPlainPassLines = lines;
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
  }
  return best;
}

// The most memory the process has held since the last ResetPeak (or its
// start): the kernel's high-water mark of the resident set.
inline double PeakMegabytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      long kilobytes = 0;
      if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
        std::fclose(status);
        return static_cast<double>(kilobytes) / 1024.0;
      }
    }
    std::fclose(status);
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Starts a new high-water mark at what the process holds now, so that the
// peak printed belongs to the case measured, not to an earlier one.
inline void ResetPeak() {
  // Memory freed by earlier cases goes back to the system first.
  ::malloc_trim(0);
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

}  // namespace vandrel::bench
