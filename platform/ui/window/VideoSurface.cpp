// The player's pictures in windows. A player thread hands over a frame; it
// is copied at once (the pixels are the caller's), kept as the window's last
// picture and the window is asked to repaint on the GUI thread. Repaints of a
// window are coalesced: a fast stream never floods the GUI thread.
#include "platform/ui/window/VideoSurface_p.h"

#include "platform/ui/api/vxsurface.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <mutex>
#include <string>
#include <unordered_map>

namespace vxw {
namespace {

// Holds one window's last frame and how to draw it. repaintQueued is true from the moment a
// repaint task is queued until that task runs, so frames in between only replace image, aspect and
// text.
struct Picture {
    QImage image;
    float aspect = 0;
    QString text;
    bool repaintQueued = false;
};

// Taken by player threads in vx_surface_present and by the GUI thread while painting. The map is a
// function-local static, built on first use.
std::mutex g_lock;  // guards g_pictures
std::unordered_map<HWND, Picture>& pictures()
{
    static std::unordered_map<HWND, Picture> map;
    return map;
}

// Returns the largest rectangle with the given width-to-height ratio that fits in area, centred.
// Example: area 800x600 with aspect 16/9 gives h = 800/1.778 + 0.5, which is 450; that fits, so
// the result is (0, 75, 800, 450). When aspect is 0 or less, or either size is empty, the picture
// fills the whole area.
QRect fitted(const QSize& area, const QSize& picture, float aspect)
{
    if (aspect <= 0 || area.isEmpty() || picture.isEmpty())
        return QRect(QPoint(0, 0), area);
    int w = area.width();
    int h = static_cast<int>(w / aspect + 0.5f);
    if (h > area.height()) {
        h = area.height();
        w = static_cast<int>(h * aspect + 0.5f);
    }
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

}  // namespace

void PaintVideoSurface(HWND hwnd, QWidget* widget)
{
    // Copies out under the lock and draws after releasing it, so a player thread presenting the
    // next frame does not wait for the drawing.
    QImage image;
    float aspect = 0;
    QString text;
    {
        std::lock_guard guard(g_lock);
        auto it = pictures().find(hwnd);
        if (it == pictures().end())
            return;
        image = it->second.image;  // shared, not copied
        aspect = it->second.aspect;
        text = it->second.text;
    }
    QPainter p(widget);
    QRect target = fitted(widget->size(), image.size(), aspect);
    // The widget is filled black only when the fitted rectangle leaves part of it uncovered.
    if (target.size() != widget->size())
        p.fillRect(widget->rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    if (!text.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(target.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void ForgetVideoSurface(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    pictures().erase(hwnd);
}

}  // namespace vxw

extern "C" int vx_surface_present(void* window, const vxsurface_frame* frame)
{
    using namespace vxw;
    HWND hwnd = static_cast<HWND>(window);
    // A window that is gone, or a missing GUI thread, drops any kept picture and returns 1. Every
    // other outcome returns 0.
    if (!hwnd || !WindowRegistry::instance().alive(hwnd) || !GuiThread::instance()) {
        ForgetVideoSurface(hwnd);
        return 1;
    }
    // Each line must hold at least width 32-bit pixels: a width of 640 needs a stride of 2560 or
    // more.
    if (!frame || !frame->pixels || frame->width <= 0 || frame->height <= 0 || frame->stride < frame->width * 4)
        return 0;  // nothing to show; the window is still there
    // The wrapping QImage only borrows the caller's pixels; copy() gives the kept picture its own
    // buffer before the call returns.
    QImage copy = QImage(frame->pixels, frame->width, frame->height, frame->stride, QImage::Format_RGB32).copy();
    bool queue = false;
    {
        std::lock_guard guard(g_lock);
        // operator[] creates the entry on the window's first frame.
        Picture& pic = pictures()[hwnd];
        pic.image = std::move(copy);
        pic.aspect = frame->aspect;
        pic.text = QString::fromUtf8(frame->osd_text ? frame->osd_text : "");
        // Only a frame that finds no repaint queued posts a task. Frames arriving before that task
        // runs just overwrite the picture, so ten frames between two GUI turns cause one repaint,
        // of the newest.
        queue = !pic.repaintQueued;
        pic.repaintQueued = true;
    }
    if (queue) {
        GuiThread::instance()->runLater([hwnd] {
            {
                std::lock_guard guard(g_lock);
                auto it = pictures().find(hwnd);
                if (it == pictures().end())
                    return;
                // The flag is cleared before update(). A frame arriving during this repaint
                // therefore queues another one instead of being skipped.
                it->second.repaintQueued = false;
            }
            // If the window's widget no longer exists, its entry is dropped here.
            if (QWidget* w = WidgetOf(hwnd))
                w->update();
            else
                ForgetVideoSurface(hwnd);
        });
    }
    return 0;
}

extern "C" int vx_surface_clear(void* window)
{
    using namespace vxw;
    HWND hwnd = static_cast<HWND>(window);
    if (!hwnd)
        return 0;
    bool had = false;
    {
        std::lock_guard guard(g_lock);
        // A repaint is queued only when a picture was kept, so that the window is drawn again
        // without it.
        had = pictures().erase(hwnd) > 0;
    }
    GuiThread* gui = GuiThread::instance();
    if (had && gui) {
        gui->runLater([hwnd] {
            if (QWidget* w = WidgetOf(hwnd))
                w->update();
        });
    }
    return 0;
}
