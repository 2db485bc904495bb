// Drawing calls on memory DCs against QPainter doing the same work on a
// QImage, run side by side and interleaved; prints each ratio (ours /
// anchor). Lower is better; 1.0 is parity. Then the repaint of a skinned
// dialog of 3840x2160 (a maximised one on a 4K screen) beside a plain window
// of the same size that fills itself, in milliseconds a paint (goal: the
// skinned dialog under 50 ms).
#include "bench/support/Interleaved.h"
#include "platform/platform.h"
#include "platform/ui/GuiRuntime.h"
#include "platform/ui/ResourceModule.h"
#include "ui/controls/CDialogBase.h"
#include "ui/controls/CSkin.h"
#include "utility/vx_log.h"

#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vxbench::Compare;

HDC MemDc(int w, int h, HBITMAP* bm)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    *bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, *bm);
    return dc;
}

// ---- the skinned dialog's paint

constexpr UINT kSkinnedDialog = 2100;
constexpr int kScreenW = 3840;
constexpr int kScreenH = 2160;

class FolderSkin : public CSkin {
public:
    explicit FolderSkin(const std::string& folder)
    {
        std::memset(m_szSkinPath, 0, sizeof(m_szSkinPath));
        std::strncpy(m_szSkinPath, (folder + "/").c_str(), sizeof(m_szSkinPath) - 1);
    }
};

class SkinnedDlg : public CDialogBase {
public:
    SkinnedDlg(const std::string& skinFile, const std::string& folder) : CDialogBase(kSkinnedDialog)
    {
        m_pSkin = new FolderSkin(folder);
        m_strSkinFile = skinFile.c_str();
    }
};

// A window that paints itself with one fill: what any window's paint costs.
class PlainWnd : public CWnd {
public:
    PlainWnd() { CreateEx(0, "VxBenchPlain", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, nullptr, nullptr); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT rc{0, 0, kScreenW, kScreenH};
            HBRUSH brush = ::CreateSolidBrush(RGB(40, 60, 90));
            ::FillRect(dc, &rc, brush);
            ::DeleteObject(brush);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        if (message == WM_ERASEBKGND)
            return 1;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A 400x300 skin picture: corners of 40, edges and a centre with some
// texture, as a real skin has.
void WriteSkin(const std::string& dir)
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 300; ++y)
        p.fillRect(0, y, 400, 1, QColor(20 + y % 50, 40 + y / 3, 90));
    p.fillRect(0, 0, 40, 40, Qt::darkRed);
    p.fillRect(360, 0, 40, 40, Qt::darkRed);
    p.fillRect(0, 260, 40, 40, Qt::darkRed);
    p.fillRect(360, 260, 40, 40, Qt::darkRed);
    p.end();
    image.save(QString::fromStdString(dir + "/bg.png"), "PNG");
    std::ofstream(dir + "/skin.xml")
        << "<skin><title>Bench</title><background><image>bg.png</image>"
           "<min_size w=\"100\" h=\"100\"/><rect left=\"0\" top=\"0\" right=\"400\" bottom=\"300\"/>"
           "<top_left left=\"0\" top=\"0\" right=\"40\" bottom=\"40\"/>"
           "<top_right left=\"360\" top=\"0\" right=\"400\" bottom=\"40\"/>"
           "<bottom_left left=\"0\" top=\"260\" right=\"40\" bottom=\"300\"/>"
           "<bottom_right left=\"360\" top=\"260\" right=\"400\" bottom=\"300\"/>"
           "<fill_center left=\"40\" top=\"40\" right=\"360\" bottom=\"260\"/>"
           "</background></skin>";
}

// Milliseconds of one whole repaint of the window, the median of rounds.
double PaintMs(HWND hwnd)
{
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ::InvalidateRect(hwnd, nullptr, FALSE);
        ::UpdateWindow(hwnd);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void SkinnedDialogPaint()
{
    static HINSTANCE module = vxw::RegisterResourceModule("bench-skinned", [](vxw::ResourceModule& m) {
        vxw::DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.cx = 100;
        t.cy = 60;
        m.AddDialog(kSkinnedDialog, t);
    });
    AfxSetResourceHandle(module);
    const std::string dir =
        std::filesystem::temp_directory_path().string() + "/bench_gdi_skin_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    WriteSkin(dir);
    SkinnedDlg dlg(dir + "/skin.xml", dir);
    if (!dlg.Create(kSkinnedDialog, nullptr)) {
        std::printf("the skinned dialog could not be made\n");
        return;
    }
    dlg.MoveWindow(0, 0, kScreenW, kScreenH);
    dlg.ShowWindow(SW_SHOW);
    PlainWnd plain;
    vxw::PumpUntil([] { return false; }, 200);
    std::vector<double> ours, anchor;
    for (int round = 0; round < 5; ++round) {
        anchor.push_back(PaintMs(plain.GetSafeHwnd()));
        ours.push_back(PaintMs(dlg.GetSafeHwnd()));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(anchor.begin(), anchor.end());
    const double o = ours[ours.size() / 2], a = anchor[anchor.size() / 2];
    std::printf("skinned dialog 3840x2160 paint %.1f ms, plain window %.1f ms, ratio %.2f%s\n", o, a, o / a,
                o < 50.0 ? "" : "   over 50 ms");
    dlg.DestroyWindow();
    plain.DestroyWindow();
    std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!vxw::InitGuiThread(argc, argv))
        return 1;
    vx_log_set_level(VX_LOG_ERROR);
    const int n = 300;
    HBITMAP sb, db;
    HDC src = MemDc(256, 256, &sb);
    HDC dst = MemDc(256, 256, &db);
    QImage qsrc(256, 256, QImage::Format_RGB32);
    qsrc.fill(Qt::red);
    QImage qdst(256, 256, QImage::Format_RGB32);
    qdst.fill(Qt::blue);

    Compare(
        "BitBlt SRCCOPY 256x256",
        [&] {
            for (int i = 0; i < n; ++i)
                BitBlt(dst, 0, 0, 256, 256, src, 0, 0, SRCCOPY);
        },
        [&] {
            for (int i = 0; i < n; ++i) {
                QPainter p(&qdst);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, qsrc.copy(0, 0, 256, 256));
            }
        });
    Compare(
        "BitBlt SRCAND 256x256",
        [&] {
            for (int i = 0; i < n; ++i)
                BitBlt(dst, 0, 0, 256, 256, src, 0, 0, SRCAND);
        },
        [&] {
            for (int i = 0; i < n; ++i) {
                QPainter p(&qdst);
                p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                p.drawImage(0, 0, qsrc.copy(0, 0, 256, 256));
            }
        });
    Compare(
        "TransparentBlt 128->256",
        [&] {
            for (int i = 0; i < n; ++i)
                TransparentBlt(dst, 0, 0, 256, 256, src, 0, 0, 128, 128, RGB(255, 0, 255));
        },
        [&] {
            for (int i = 0; i < n; ++i) {
                QImage keyed = qsrc.copy(0, 0, 128, 128).convertToFormat(QImage::Format_ARGB32);
                QPainter p(&qdst);
                p.drawImage(0, 0, keyed.scaled(256, 256));
            }
        });
    RECT rc{0, 0, 200, 60};
    Compare(
        "DrawText word break",
        [&] {
            for (int i = 0; i < n; ++i)
                DrawText(dst, "Camera 1 front door recording since 10:00", -1, &rc, DT_WORDBREAK);
        },
        [&] {
            for (int i = 0; i < n; ++i) {
                QPainter p(&qdst);
                p.drawText(QRect(0, 0, 200, 60), Qt::TextWordWrap, "Camera 1 front door recording since 10:00");
            }
        });
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(sb);
    DeleteObject(db);
    SkinnedDialogPaint();
    vxw::ShutdownGuiThread();
    return 0;
}
