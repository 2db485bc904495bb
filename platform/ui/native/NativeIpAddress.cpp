// The IP address control: four fields of 0 to 255. A field that gets three
// digits passes the focus on; '.' does too. Changes reach the parent as
// EN_CHANGE and IPN_FIELDCHANGED.
#include "platform/ui/native/NativeControl_p.h"

#include "platform/ui/api/commctrl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <array>

namespace vxw {

namespace {

// The address exists only as the texts of the four fields plus a per-field range; each message
// rebuilds or rewrites it from those texts. The class derives from QObject so that it can install
// itself as the event filter of each field.
class IpAddress : public NativeControl, public QObject {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        // The sunken frame with a base-coloured background makes the four borderless fields and
        // the three dots read as a single edit box.
        m_widget = new QFrame(parent);
        m_widget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        m_widget->setAutoFillBackground(true);
        m_widget->setBackgroundRole(QPalette::Base);
        auto* box = new QHBoxLayout(m_widget);
        box->setContentsMargins(2, 0, 2, 0);
        box->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            auto* e = new QLineEdit(m_widget);
            e->setFrame(false);
            e->setAlignment(Qt::AlignCenter);
            e->setMaxLength(3);
            // The validator lets in up to three digits, so a value such as 999 can be typed;
            // clampField pulls it into the field's range afterwards.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
            // The filter sees '.' and Backspace before the line edit does.
            e->installEventFilter(this);
            box->addWidget(e, 1);
            if (i < 3)
                box->addWidget(new QLabel(QStringLiteral("."), m_widget));
            m_fields[static_cast<size_t>(i)] = e;
            // Each connection captures its own field index i by value, so every field reports
            // under its own number.
            QObject::connect(e, &QLineEdit::textEdited, e, [this, i](const QString& t) { onEdited(i, t); });
            // editingFinished fires on Return or when the field loses focus, so a one- or
            // two-digit entry left out of range is clamped when the user leaves it.
            QObject::connect(e, &QLineEdit::editingFinished, e, [this, i] { clampField(i); });
        }
        // Focus given to the frame lands in the first field.
        m_widget->setFocusProxy(m_fields[0]);
        return m_widget;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_widget)
            return false;
        switch (msg) {
        case IPM_SETADDRESS: {
            // The first field takes the high byte: 0xC0A80001 gives 192, 168, 0, 1 (shifts 24, 16,
            // 8, 0). setText does not emit textEdited, so no notices are sent.
            auto a = static_cast<DWORD>(lParam);
            for (int i = 0; i < 4; ++i)
                m_fields[static_cast<size_t>(i)]->setText(QString::number((a >> (24 - 8 * i)) & 0xFF));
            result = TRUE;
            return true;
        }
        case IPM_GETADDRESS: {
            // Empty fields count as 0 in the packed value but are left out of the filled count,
            // and values are capped at 255 but not at the field's range. For example, fields "10",
            // "", "300", "4" give 0x0A00FF04 and a result of 3.
            DWORD a = 0;
            int filled = 0;
            for (int i = 0; i < 4; ++i) {
                QString t = m_fields[static_cast<size_t>(i)]->text();
                if (!t.isEmpty())
                    ++filled;
                a |= static_cast<DWORD>(std::min(255, t.toInt())) << (24 - 8 * i);
            }
            // The address is written only when a pointer is given; the filled count is returned
            // either way.
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = a;
            result = filled;
            return true;
        }
        case IPM_CLEARADDRESS:
            for (auto* f : m_fields)
                f->clear();
            result = 0;
            return true;
        case IPM_ISBLANK: {
            bool blank = true;
            for (auto* f : m_fields)
                blank = blank && f->text().isEmpty();
            result = blank;
            return true;
        }
        case IPM_SETFOCUS: {
            // An out-of-range field index is clamped, so 7 focuses the last field and -2 the
            // first.
            int i = std::clamp(static_cast<int>(wParam), 0, 3);
            m_fields[static_cast<size_t>(i)]->setFocus();
            m_fields[static_cast<size_t>(i)]->selectAll();
            result = 0;
            return true;
        }
        case IPM_SETRANGE: {
            int i = static_cast<int>(wParam);
            if (i >= 0 && i < 4) {
                // The low byte of lParam is the minimum and the high byte the maximum, so 0x6401
                // gives 1..100. A bad field index is ignored but still returns TRUE. The text
                // already in the field is not checked against the new range until the field is
                // next clamped.
                m_lo[static_cast<size_t>(i)] = LOBYTE(lParam);
                m_hi[static_cast<size_t>(i)] = HIBYTE(lParam);
            }
            result = TRUE;
            return true;
        }
        case WM_SETTEXT: {
            // A null text counts as empty. Missing parts clear the trailing fields and parts past
            // the fourth are dropped, so "10.0.5" fills three fields and clears the last. Parts
            // are not range-checked here.
            QStringList parts = ToQ(lParam ? reinterpret_cast<const char*>(lParam) : "").split(QLatin1Char('.'));
            for (int i = 0; i < 4; ++i)
                m_fields[static_cast<size_t>(i)]->setText(i < parts.size() ? parts[i].trimmed() : QString());
            result = TRUE;
            return true;
        }
        case WM_GETTEXT:
            result = CopyOut(text(), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
            return true;
        case WM_GETTEXTLENGTH:
            // The length is that of the same string WM_GETTEXT copies.
            result = static_cast<LRESULT>(text().size());
            return true;
        case WM_GETDLGCODE:
            // The dialog passes character and arrow keys through to the control.
            result = DLGC_WANTCHARS | DLGC_WANTARROWS;
            return true;
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only key presses are examined; every other event reaches the line edit untouched.
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        for (int i = 0; i < 4; ++i) {
            if (o != m_fields[static_cast<size_t>(i)])
                continue;
            // '.' is consumed in the first three fields. In the last one it is not consumed, and
            // the validator then refuses it.
            if (ke->text() == QStringLiteral(".") && i < 3) {
                m_fields[static_cast<size_t>(i + 1)]->setFocus();
                m_fields[static_cast<size_t>(i + 1)]->selectAll();
                return true;
            }
            // Backspace in an empty field moves back one field without selecting its text; in a
            // field with text it deletes as usual.
            if (ke->key() == Qt::Key_Backspace && i > 0 && m_fields[static_cast<size_t>(i)]->text().isEmpty()) {
                m_fields[static_cast<size_t>(i - 1)]->setFocus();
                return true;
            }
        }
        return false;
    }

private:
    std::string text() const
    {
        QStringList parts;
        for (auto* f : m_fields)
            parts << (f->text().isEmpty() ? QStringLiteral("0") : f->text());
        return FromQ(parts.join(QLatin1Char('.')));
    }

    void clampField(int i)
    {
        QLineEdit* f = m_fields[static_cast<size_t>(i)];
        // An empty field stays empty and sends no notice.
        if (f->text().isEmpty())
            return;
        int v = f->text().toInt();
        int lo = m_lo[static_cast<size_t>(i)];
        int hi = m_hi[static_cast<size_t>(i)];
        // A notice is sent only when clamping changes the value: with range 1..100, "250" becomes
        // "100" and the field is reported.
        if (v < lo || v > hi) {
            f->setText(QString::number(std::clamp(v, lo, hi)));
            fieldChanged(i);
        }
    }

    void onEdited(int i, const QString& t)
    {
        // A third digit completes the field: it is clamped, then the next field gets focus with
        // its text selected so typing replaces it. In the last field focus stays put.
        if (t.size() == 3) {
            clampField(i);
            if (i < 3) {
                m_fields[static_cast<size_t>(i + 1)]->setFocus();
                m_fields[static_cast<size_t>(i + 1)]->selectAll();
            }
        }
        // Every edit reports, so a three-digit entry that clampField corrects is reported twice.
        fieldChanged(i);
    }

    void fieldChanged(int i)
    {
        // The handle is copied first because the parent may destroy the control while it handles
        // IPN_FIELDCHANGED; EN_CHANGE follows only if that window still exists.
        HWND self = hwnd;
        NMIPADDRESS nm{};
        nm.hdr.code = IPN_FIELDCHANGED;
        nm.iField = i;
        QString t = m_fields[static_cast<size_t>(i)]->text();
        // An iValue of -1 marks an empty field.
        nm.iValue = t.isEmpty() ? -1 : t.toInt();
        notify(&nm.hdr);
        if (::IsWindow(self))
            notifyCommand(EN_CHANGE);
    }

    // QPointer turns null once the frame is deleted, so handle() then declines every message
    // instead of reaching into dead fields.
    QPointer<QFrame> m_widget;
    std::array<QLineEdit*, 4> m_fields{};
    // Inclusive range per field, 0..255 by default, set by IPM_SETRANGE and applied by clampField.
    std::array<int, 4> m_lo{0, 0, 0, 0};
    std::array<int, 4> m_hi{255, 255, 255, 255};
};

}  // namespace

std::unique_ptr<NativeControl> MakeIpAddress()
{
    return std::make_unique<IpAddress>();
}

}  // namespace vxw
