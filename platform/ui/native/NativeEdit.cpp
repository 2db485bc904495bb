// The EDIT class: single-line (plain, password, number, read-only) and
// multi-line edits. Multi-line text travels as "\r\n" lines, as callers
// expect, and is "\n" inside Qt.
#include "platform/ui/native/CtlColorQuery_p.h"
#include "platform/ui/native/NativeControl_p.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

namespace vxw {

namespace {

// What the user may type: at most the limit, digits only for ES_NUMBER. Qt
// applies it to typing and pasting only, as the classic control applies its
// limit: text set by the program is taken whole.
class TypingRule : public QValidator {
public:
    TypingRule(QObject* parent, bool digits) : QValidator(parent), m_digits(digits) {}
    // Matches Edit's starting m_limit; EM_LIMITTEXT updates both.
    int limit = 30000;
    // The whole text the user would end up with is checked. Too long, or any non-digit, refuses
    // the keystroke or paste outright instead of trimming it. Empty text passes, and isDigit also
    // accepts non-ASCII digits.
    State validate(QString& input, int&) const override
    {
        if (input.size() > limit)
            return Invalid;
        if (m_digits) {
            for (QChar c : input) {
                if (!c.isDigit())
                    return Invalid;
            }
        }
        return Acceptable;
    }

private:
    bool m_digits;
};

// Edits ask their parent for their colours before each paint
// (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled): the
// DC's text colour becomes the text, the returned brush the base.
template <typename Base>
class Coloured : public Base {
public:
    // The palette of every state is kept: the colours asked for depend on
    // the state at paint time, not on the state the edit was made in.
    Coloured(HWND h, QWidget* parent) : Base(parent), m_hwnd(h), m_original(this->palette()) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The parent is asked before every paint, so colours that change with the state take
        // effect on the next repaint.
        askColours();
        Base::paintEvent(e);
    }

private:
    void askColours()
    {
        WindowRecord* r = Rec(m_hwnd);
        if (!r || !r->parent)
            return;
        // Read-only or disabled edits ask with WM_CTLCOLORSTATIC, and the read-only bit comes from
        // the record.
        const bool passive = (r->style & ES_READONLY) || !this->isEnabled();
        const QPalette::ColorGroup group = this->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // Defaults come from the palette saved at construction, so a colour the parent set once
        // does not become the next query's default.
        const QColor text = m_original.color(group, QPalette::Text);
        const QColor defaultBase = m_original.color(group, QPalette::Base);
        vxgdi::CtlColors c =
            QueryCtlColor(r->parent, passive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, m_hwnd, text, defaultBase);
        // The parent's handler may destroy the edit; its palette is then left alone.
        if (!::IsWindow(m_hwnd))
            return;
        // Without a brush from the parent, the default base is kept.
        QColor base = c.brush ? c.brushColor : defaultBase;
        QPalette p = this->palette();
        // Only a change is applied: a new palette paints again.
        if (p.color(QPalette::Text) == c.text && p.color(QPalette::Base) == base)
            return;
        p.setColor(QPalette::Text, c.text);
        p.setColor(QPalette::Base, base);
        this->setPalette(p);
    }

    HWND m_hwnd;
    QPalette m_original;
};

class Edit : public NativeControl {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        // Chosen once. A later style change does not swap a line edit for a multi-line edit.
        m_multi = (r.style & ES_MULTILINE) != 0;
        if (m_multi) {
            auto* t = new Coloured<QPlainTextEdit>(r.hwnd, parent);
            t->setTabChangesFocus(true);
            t->setReadOnly((r.style & ES_READONLY) != 0);
            // Horizontal scrolling or auto-scroll turns wrapping off; otherwise lines wrap at the
            // widget's width.
            t->setLineWrapMode((r.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                         : QPlainTextEdit::WidgetWidth);
            t->setVerticalScrollBarPolicy((r.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // The text is set before the signal is connected, so the initial text sends no change
            // notices. The same holds for the line edit at creation.
            t->setPlainText(FromWin(r.text));
            m_text = t;
            QObject::connect(t, &QPlainTextEdit::textChanged, t, [this] { onChanged(); });
        } else {
            auto* e = new Coloured<QLineEdit>(r.hwnd, parent);
            e->setText(ToQ(r.text));
            e->setReadOnly((r.style & ES_READONLY) != 0);
            if (r.style & ES_PASSWORD)
                e->setEchoMode(QLineEdit::Password);
            // The rule is a child of the line edit, so it is deleted with it; m_rule only points
            // at it.
            m_rule = new TypingRule(e, (r.style & ES_NUMBER) != 0);
            e->setValidator(m_rule);
            Qt::Alignment a = Qt::AlignLeft;
            if (r.style & ES_CENTER)
                a = Qt::AlignHCenter;
            else if (r.style & ES_RIGHT)
                a = Qt::AlignRight;
            e->setAlignment(a | Qt::AlignVCenter);
            // A frame is drawn only for WS_BORDER or one of the two edge styles.
            e->setFrame((r.style & WS_BORDER) || (r.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
            m_line = e;
            QObject::connect(e, &QLineEdit::textChanged, e, [this] { onChanged(); });
        }
        QWidget* w = widget();
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (msg) {
        case WM_SETTEXT:
            setText(ToQ(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            result = TRUE;
            return true;
        case WM_GETTEXT:
            // text() returns "\r\n" line breaks, so each break counts as two bytes in lengths and
            // copies.
            result = CopyOut(text(), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
            return true;
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(text().size());
            return true;
        case EM_LIMITTEXT:
            // Zero asks for the largest limit. Larger values are clamped to the same bound so the
            // int cannot overflow; for example, 100 gives 100.
            m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
            // Only single-line edits have a rule; a multi-line edit enforces the limit in
            // onChanged.
            if (m_rule)
                m_rule->limit = m_limit;
            result = 0;
            return true;
        case EM_GETLIMITTEXT:
            result = m_limit;
            return true;
        case EM_SETSEL:
            setSel(static_cast<int>(wParam), static_cast<int>(lParam));
            result = 0;
            return true;
        case EM_GETSEL: {
            auto [start, end] = sel();
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // MAKELRESULT keeps only the low 16 bits of each position; the pointers receive the
            // full values.
            result = MAKELRESULT(start, end);
            return true;
        }
        case EM_REPLACESEL: {
            QString t = ToQ(lParam ? reinterpret_cast<const char*>(lParam) : "");
            if (m_line)
                m_line->insert(t);
            else if (m_text)
                m_text->insertPlainText(FromWin(FromQ(t)));
            result = 0;
            return true;
        }
        case EM_SETREADONLY:
            if (m_line)
                m_line->setReadOnly(wParam != 0);
            if (m_text)
                m_text->setReadOnly(wParam != 0);
            if (WindowRecord* r = rec())
                SetRecordStyle(*r, wParam ? (r->style | ES_READONLY) : (r->style & ~static_cast<DWORD>(ES_READONLY)));
            result = TRUE;
            return true;
        case EM_SETPASSWORDCHAR:
            if (m_line)
                m_line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
            result = 0;
            return true;
        case EM_GETLINECOUNT:
            // Counts the "\n"-separated lines, not wrapped screen lines. A single-line edit
            // reports 1.
            result = m_text ? m_text->document()->blockCount() : 1;
            return true;
        case WM_GETDLGCODE: {
            UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
            WindowRecord* r = rec();
            // Only a multi-line edit with ES_WANTRETURN asks for Enter; otherwise Enter is left to
            // the dialog.
            if (m_multi && wParam == VK_RETURN && r && (r->style & ES_WANTRETURN))
                code |= DLGC_WANTALLKEYS;
            result = code;
            return true;
        }
        default:
            return false;
        }
    }

    UINT dlgCode() const override { return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS; }

    void focusChanged(bool in) override { notifyCommand(in ? EN_SETFOCUS : EN_KILLFOCUS); }

    void styleChanged(DWORD old) override
    {
        WindowRecord* r = rec();
        if (!r)
            return;
        // Only bits that changed between the old and new style are applied.
        if ((old ^ r->style) & ES_READONLY) {
            if (m_line)
                m_line->setReadOnly((r->style & ES_READONLY) != 0);
            if (m_text)
                m_text->setReadOnly((r->style & ES_READONLY) != 0);
        }
        if (m_line && ((old ^ r->style) & ES_PASSWORD))
            m_line->setEchoMode((r->style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    }

private:
    QWidget* widget() const { return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_text); }

    // For example, "a\r\nb" becomes "a\nb"; a lone '\r' stays.
    static QString FromWin(const std::string& text)
    {
        QString t = ToQ(text);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t;
    }

    // The reverse of FromWin: "a\nb" becomes "a\r\nb".
    std::string text() const
    {
        if (m_line)
            return FromQ(m_line->text());
        if (m_text) {
            QString t = m_text->toPlainText();
            t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            return FromQ(t);
        }
        return {};
    }

    void setText(const QString& t)
    {
        if (m_line) {
            m_line->setText(t);
        } else if (m_text) {
            // Raised while the program sets the text, so onChanged does not cut it to the limit.
            // The change notices are still sent.
            m_programmatic = true;
            m_text->setPlainText(FromWin(FromQ(t)));
            m_programmatic = false;
        }
    }

    void setSel(int start, int end)
    {
        if (m_line) {
            int len = static_cast<int>(m_line->text().size());
            // A start of -1 removes the selection and ignores the end.
            if (start == -1) {
                m_line->deselect();
                return;
            }
            // An end of -1, or one past the text, means the end of the text. For example, in
            // "hello", (1,3) selects "el" and (0,-1) selects it all.
            if (end == -1 || end > len)
                end = len;
            if (start == 0 && end == len && len > 0) {
                m_line->selectAll();
                return;
            }
            m_line->setSelection(start, end - start);
        } else if (m_text) {
            QTextCursor c = m_text->textCursor();
            int len = static_cast<int>(m_text->toPlainText().size());
            if (start == -1) {
                c.clearSelection();
            } else {
                if (end == -1 || end > len)
                    end = len;
                // In a multi-line edit, start is clamped to the text length as well.
                c.setPosition(std::min(start, len));
                c.setPosition(end, QTextCursor::KeepAnchor);
            }
            m_text->setTextCursor(c);
        }
    }

    std::pair<int, int> sel() const
    {
        if (m_line) {
            // With no selection, both ends are the cursor position.
            if (!m_line->hasSelectedText())
                return {m_line->cursorPosition(), m_line->cursorPosition()};
            int s = m_line->selectionStart();
            return {s, s + static_cast<int>(m_line->selectedText().size())};
        }
        if (m_text) {
            QTextCursor c = m_text->textCursor();
            return {c.selectionStart(), c.selectionEnd()};
        }
        return {0, 0};
    }

    void onChanged()
    {
        // Multi-line edits have no length limit of their own in Qt; only what
        // the user typed past it is cut.
        if (m_text && m_text->toPlainText().size() > m_limit && !m_programmatic) {
            // Blocks signals so that trimming with setPlainText does not call onChanged again.
            QSignalBlocker block(m_text);
            QTextCursor c = m_text->textCursor();
            // Keeps the first m_limit characters and puts the cursor at the end. For example, with
            // limit 5, pasting "abcdefg" leaves "abcde".
            m_text->setPlainText(m_text->toPlainText().left(m_limit));
            c.movePosition(QTextCursor::End);
            m_text->setTextCursor(c);
            notifyCommand(EN_MAXTEXT);
        }
        // The parent's EN_UPDATE handler may destroy the window, so the handle is kept locally and
        // checked before EN_CHANGE.
        HWND self = hwnd;
        notifyCommand(EN_UPDATE);
        if (::IsWindow(self))
            notifyCommand(EN_CHANGE);
    }

    bool m_multi = false;
    bool m_programmatic = false;
    // Counted in Qt characters, not in the bytes of the "\r\n" text.
    int m_limit = 30000;
    QPointer<QLineEdit> m_line;
    // Null for multi-line edits.
    TypingRule* m_rule = nullptr;
    QPointer<QPlainTextEdit> m_text;
};

}  // namespace

std::unique_ptr<NativeControl> MakeEdit()
{
    return std::make_unique<Edit>();
}

}  // namespace vxw
