// Tooltips: each tool's text becomes the Qt tooltip of the tool's widget,
// which Qt shows on hover by itself (so relaying mouse messages is a no-op).
#include "platform/ui/native/NativeControl_p.h"

#include "platform/ui/api/commctrl.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>

namespace vxw {

namespace {

// Maps each tool to a window and sets the stored text as that window's Qt tooltip, leaving Qt to
// show it on hover. The widget returned by create stays hidden. m_tools holds the text per tool
// handle, and m_active decides whether apply sets that text or clears it. Deactivating therefore
// keeps the texts, so reactivating brings them back.
class ToolTip : public NativeControl {
public:
    QWidget* create(WindowRecord&, QWidget* parent) override
    {
        m_widget = new QWidget(parent);
        m_widget->hide();
        return m_widget;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        switch (msg) {
        case TTM_ADDTOOL:
        case TTM_UPDATETIPTEXT:
            if (!ti) {
                result = FALSE;
                return true;
            }
            // Updating the text of an unknown tool adds nothing and returns 0.
            if (msg == TTM_UPDATETIPTEXT && !m_tools.count(key(ti))) {
                result = 0;
                return true;
            }
            // A resource-id value in lpszText is stored as empty text.
            m_tools[key(ti)] = ti->lpszText && !IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : "";
            apply(key(ti));
            result = TRUE;
            return true;
        case TTM_DELTOOL:
            if (ti) {
                // The tooltip is cleared before the entry goes, since apply could no longer find
                // it afterwards.
                if (QWidget* w = WidgetOf(key(ti)))
                    w->setToolTip(QString());
                m_tools.erase(key(ti));
            }
            result = 0;
            return true;
        case TTM_ACTIVATE:
            m_active = wParam != 0;
            // Every known tool is reapplied, so all tooltips follow the new state.
            for (auto& [h, text] : m_tools)
                apply(h);
            result = 0;
            return true;
        case TTM_GETTOOLCOUNT:
            result = static_cast<LRESULT>(m_tools.size());
            return true;
        case TTM_RELAYEVENT:
        case TTM_SETDELAYTIME:
        case TTM_SETMAXTIPWIDTH:
            result = 0;
            return true;
        default:
            return false;
        }
    }

private:
    // Tools are whole windows here: a rectangle tool stands for its window.
    static HWND key(const TOOLINFO* ti)
    {
        return (ti->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd;
    }
    void apply(HWND tool)
    {
        QWidget* w = WidgetOf(tool);
        // A tool whose window has no widget keeps its entry but shows nothing.
        if (!w)
            return;
        auto it = m_tools.find(tool);
        w->setToolTip(m_active && it != m_tools.end() ? ToQ(it->second) : QString());
    }

    QPointer<QWidget> m_widget;
    std::map<HWND, std::string> m_tools;
    bool m_active = true;
};

}  // namespace

std::unique_ptr<NativeControl> MakeToolTip()
{
    return std::make_unique<ToolTip>();
}

}  // namespace vxw
