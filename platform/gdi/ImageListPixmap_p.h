#pragma once
// The pictures of an image list as Qt pixmaps, for the controls of the
// windowing layer that show them. The thread that owns the list (the GUI
// thread); no lock.

#include "platform/base/types.h"

#include <QPixmap>

namespace vxgdi {

// The entry's pixmap, made at its first show and kept until the entry's
// image changes, so painting a cell again and again makes no new one. Null
// for a stale list or an index out of range.
QPixmap ImageListPixmap(HIMAGELIST list, int index);
// How many pixmaps ImageListPixmap has made in this process (for tests).
long ImageListPixmapsMade();

}  // namespace vxgdi
