/*
 * Keeps one QPixmap per image-list entry in the list's shown vector, sized to match the images. An
 * entry's pixmap is rebuilt only when it is null or its stored cacheKey no longer matches the
 * image's. Each rebuild bumps an atomic counter, which ImageListPixmapsMade reads.
 */
#include "platform/gdi/ImageListPixmap_p.h"

#include "platform/gdi/Icon_p.h"

#include <atomic>

namespace vxgdi {

namespace {
std::atomic<long> g_made{0};
}  // namespace

QPixmap ImageListPixmap(HIMAGELIST list, int index)
{
    ImageListObj* il = ImageList(list);
    if (!il || index < 0 || index >= static_cast<int>(il->images.size()))
        return QPixmap();
    // Entries past the end are of images removed since: they go with them.
    il->shown.resize(il->images.size());
    const QImage& image = il->images[static_cast<size_t>(index)];
    ImageListObj::Shown& shown = il->shown[static_cast<size_t>(index)];
    if (shown.pixmap.isNull() || shown.imageKey != image.cacheKey()) {
        shown.pixmap = QPixmap::fromImage(image);
        shown.imageKey = image.cacheKey();
        ++g_made;
    }
    return shown.pixmap;
}

long ImageListPixmapsMade()
{
    return g_made.load();
}

}  // namespace vxgdi
