#include "platform/qt/file_drops.h"

#include <sys/stat.h>

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace vandrel {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The path of a local file URL as bytes. QUrl::toLocalFile decodes the
// percent-encoded bytes as UTF-8 and replaces those that are not with
// U+FFFD, so the bytes are taken from the encoded path; a name the file
// manager wrote in another way (a URL made from text) is taken as the
// system names files (QFile::encodeName) when only that form exists.
std::string LocalFileBytes(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  const QByteArray named = QFile::encodeName(url.toLocalFile());
  const std::string fromText(named.constData(), static_cast<std::size_t>(named.size()));
  const QString host = url.host();
  if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0) return fromText;
  const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  const std::string bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
  if (bytes.empty()) return fromText;
  if (bytes != fromText && !Exists(bytes) && Exists(fromText)) return fromText;
  return bytes;
}

}  // namespace

bool AcceptFilesAsCopy(QDropEvent* event) {
  if (!(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

std::vector<std::string> DroppedLocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (std::string file = LocalFileBytes(url); !file.empty()) files.push_back(std::move(file));
  return files;
}

}  // namespace vandrel
