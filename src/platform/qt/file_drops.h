// Files dragged from a file manager onto Vandrel's windows.
#pragma once

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace vandrel {

// Accepts a drag (enter, move) or a drop of files as a copy: Vandrel only
// reads what is dropped, so the source must never delete its files as after
// a move. A source that offers no copy is refused (the event ignored, false).
bool AcceptFilesAsCopy(QDropEvent* event);

// The local files of a drag or drop, in the order given, each named by the
// bytes of its path on disk: a name that is not UTF-8 (a folder "Caf\xE9"
// made under a Latin-1 locale) keeps its bytes instead of turning into
// U+FFFD. URLs that name no local file are left out.
std::vector<std::string> DroppedLocalFiles(const QMimeData* data);

}  // namespace vandrel
