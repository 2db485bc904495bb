/*
 * Maps window class names to the control that builds each one and to the default procedure the
 * class adds. It also holds the helpers every control shares: WM_COMMAND and WM_NOTIFY to the
 * parent, owner-draw requests, colour queries before painting, mnemonic stripping, UTF-8
 * conversion and copying into caller buffers. CreateNativeControl and ClassDefaultProc both go
 * through the one static table in FindWindowClass. Each notification looks up the window record
 * when it is sent, and nothing is sent when the control has no record or no parent.
 */
#include "platform/ui/native/NativeControl_p.h"

#include "platform/gdi/DcHandle_p.h"
#include "platform/ui/native/CtlColorQuery_p.h"
#include "platform/ui/window/WindowCall_p.h"

#include <QPainter>

#include <strings.h>

#include <cstring>

namespace vxw {

// Each control class lives in its own file.
std::unique_ptr<NativeControl> MakeButton();
std::unique_ptr<NativeControl> MakeEdit();
std::unique_ptr<NativeControl> MakeStatic();
std::unique_ptr<NativeControl> MakeComboBox();
std::unique_ptr<NativeControl> MakeListBox();
std::unique_ptr<NativeControl> MakeScrollBar();
std::unique_ptr<NativeControl> MakeListView();
std::unique_ptr<NativeControl> MakeTab();
std::unique_ptr<NativeControl> MakeTrackBar();
std::unique_ptr<NativeControl> MakeProgress();
std::unique_ptr<NativeControl> MakeUpDown();
std::unique_ptr<NativeControl> MakeDateTime();
std::unique_ptr<NativeControl> MakeIpAddress();
std::unique_ptr<NativeControl> MakeToolTip();

namespace {

// The window classes the layer knows: the control behind a class name and
// the default procedure the class adds before the common one.
struct WindowClass {
    const char* name;
    // Null for the dialog class, which has a default procedure but no control widget.
    std::unique_ptr<NativeControl> (*make)();
    ClassDefProc defProc = nullptr;
};

const WindowClass* FindWindowClass(const std::string& className)
{
    // A header control exists only as the list view's own header (its
    // child with id 0), made by the list view itself.
    static const WindowClass kClasses[] = {
        {"#32770", nullptr, &DefDialogProc},
        {"BUTTON", &MakeButton},
        {"EDIT", &MakeEdit},
        {"STATIC", &MakeStatic},
        {"COMBOBOX", &MakeComboBox},
        {"LISTBOX", &MakeListBox},
        {"SCROLLBAR", &MakeScrollBar},
        {"SysListView32", &MakeListView},
        {"SysTabControl32", &MakeTab},
        {"msctls_trackbar32", &MakeTrackBar},
        {"msctls_progress32", &MakeProgress},
        {"msctls_updown32", &MakeUpDown},
        {"SysDateTimePick32", &MakeDateTime},
        {"SysIPAddress32", &MakeIpAddress},
        {"tooltips_class32", &MakeToolTip},
    };
    for (const WindowClass& c : kClasses) {
        // The comparison ignores ASCII case, so "combobox" finds COMBOBOX. The first match in the
        // table is returned.
        if (strcasecmp(c.name, className.c_str()) == 0)
            return &c;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<NativeControl> CreateNativeControl(const std::string& className)
{
    const WindowClass* c = FindWindowClass(className);
    // A known class without a control, such as the dialog, gives null like an unknown name, so the
    // window is made as a plain one.
    return c && c->make ? c->make() : nullptr;
}

ClassDefProc ClassDefaultProc(const std::string& className)
{
    const WindowClass* c = FindWindowClass(className);
    // Null both for unknown names and for classes that add no procedure.
    return c ? c->defProc : nullptr;
}

void NativeControl::notifyCommand(UINT code) const
{
    WindowRecord* r = rec();
    // Top-level controls have no parent to tell.
    if (!r || !r->parent)
        return;
    ::SendMessage(r->parent, WM_COMMAND, MAKEWPARAM(r->id, code), reinterpret_cast<LPARAM>(hwnd));
}

// The caller fills in the code and its own fields. The parent's reply is returned, or 0 when there
// is no parent.
LRESULT NativeControl::notify(NMHDR* hdr) const
{
    WindowRecord* r = rec();
    if (!r || !r->parent)
        return 0;
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(r->id);
    return ::SendMessage(r->parent, WM_NOTIFY, static_cast<WPARAM>(r->id), reinterpret_cast<LPARAM>(hdr));
}

LRESULT NativeControl::notifyCode(UINT code) const
{
    // The sender fields start empty; notify overwrites them.
    NMHDR hdr{nullptr, 0, code};
    return notify(&hdr);
}

void SendDrawItem(HWND control, QWidget* device, UINT ctlType, UINT itemID, UINT state, const QRect& rect,
                  ULONG_PTR itemData)
{
    WindowRecord* r = Rec(control);
    if (!r || !r->parent)
        return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(r->id);
    dis.itemID = itemID;
    // Always a full redraw of the item; no select-only or focus-only actions are sent.
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = control;
    // The DC covers the whole device, and rcItem marks the item's part of it. The DC is released
    // as soon as SendMessage returns, so the parent must not keep it.
    dis.hDC = vxgdi::CreateWindowDc(device, device->size());
    // RECT right and bottom are exclusive, so they are left plus width. For example,
    // QRect(10,20,30,5) gives {10,20,40,25}.
    dis.rcItem = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    dis.itemData = itemData;
    ::SendMessage(r->parent, WM_DRAWITEM, static_cast<WPARAM>(r->id), reinterpret_cast<LPARAM>(&dis));
    vxw::ReleasePaintDc(dis.hDC);
}

void PaintCtlColor(QWidget* widget, HWND control, UINT msg)
{
    WindowRecord* r = Rec(control);
    if (!r || !r->parent)
        return;
    // The colours Qt would use stay the defaults the parent may change.
    QPalette base = widget->parentWidget() ? widget->parentWidget()->palette() : widget->palette();
    QColor text = base.color(QPalette::WindowText);
    vxgdi::CtlColors c = vxw::QueryCtlColor(r->parent, msg, control, text, base.color(QPalette::Window));
    // The parent's handler may destroy the control, so the widget is touched only if the control
    // still exists.
    if (!::IsWindow(control))
        return;
    if (widget->palette().color(QPalette::WindowText) != c.text) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, c.text);
        // ButtonText is set too, for widgets that draw their label with it.
        p.setColor(QPalette::ButtonText, c.text);
        widget->setPalette(p);
    }
    if (c.brush) {
        // Fills before the widget's own painting, so this must run from inside its paint event.
        QPainter painter(widget);
        painter.fillRect(widget->rect(), c.brushColor);
    }
}

QString StripMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // For example, "&&Save &As" gives "&Save As". A lone '&' at the end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            if (i < text.size() && text[i] != QLatin1Char('&'))
                out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

QString ToQ(const char* text)
{
    // A null pointer gives a null, empty QString.
    return text ? QString::fromUtf8(text) : QString();
}

QString ToQ(const std::string& text)
{
    // Using the explicit length keeps any embedded NUL bytes.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQ(const QString& text)
{
    return text.toUtf8().toStdString();
}

int CopyOut(const std::string& text, char* buf, int max)
{
    // With a null buffer or no room, nothing is written and 0 is returned.
    if (!buf || max <= 0)
        return 0;
    // One byte is kept for the NUL. For example, "Hello" with max 4 copies "Hel" and returns 3.
    size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace vxw
