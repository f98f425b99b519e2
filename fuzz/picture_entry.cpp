/*
 * Checks the thumbnail path on one fuzz input. The input, minus its first byte, becomes a picture
 * file, and the first byte picks the extension. Its thumbnail is read while the heap is watched. A
 * null image counts as a refusal and is fine, but any image that is made must be the lists' square
 * and report a picture size that is not empty.
 */
#include "fuzz/picture_entry.h"

#include <QtGlobal>
#include <cstdlib>
#include <iterator>

#include "maps_qt/picture_files.h"
#include "platform/dialog_preview.h"
#include "platform/qt/picture_memory.h"
#include "platform/qt/thumbnail_picture.h"
#include "support/heap_watch.h"
#include "support/temp_dir.h"

namespace vandrel::fuzz {

std::string Picture(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to pick an extension with, so there is nothing to test.
  if (size == 0) return "";
  // The readers' complaints about damaged files are no findings.
  static const QtMessageHandler quiet =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        // Fatal messages still end the process. Every other message from the readers is dropped,
        // so damaged files stay quiet.
        if (type == QtFatalMsg) std::abort();
      });
  (void)quiet;
  // One temporary folder serves the whole process, and each input is written into it as
  // map.<extension>.
  static const test::TempDir folder;
  const std::string extension = test::kPictureExtensions[data[0] % std::size(test::kPictureExtensions)];
  const std::string path =
      folder.write("map." + extension, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  // The heap watch is armed only around ReadThumbnail and is disarmed by the call with -1 just
  // after it.
  test::WatchHeap(kPictureMemoryCap + test::kThumbnailProgramRoom,
                  ("the thumbnail of a ." + extension).c_str());
  const Thumbnail thumb = ReadThumbnail(path);
  test::WatchHeap(-1, "");
  // A null image means the reader refused the file, which is not a finding.
  if (thumb.image.isNull()) return "";
  if (thumb.image.size() != QSize(kThumbnailSide, kThumbnailSide))
    return "a thumbnail of " + std::to_string(thumb.image.width()) + " x " +
           std::to_string(thumb.image.height());
  if (thumb.size.isEmpty()) return "a thumbnail of a picture of no size";
  return "";
}

}  // namespace vandrel::fuzz
