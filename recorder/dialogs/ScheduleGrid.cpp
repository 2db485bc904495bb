/*
 * Computes the schedule grid's geometry and edits without a window. CellRects lays out the cell
 * rectangles, CellAt and SelectionRect turn mouse points into a cell or a drag rectangle, and
 * PaintSelection writes the touched cells into a camera plan's continuous and motion grids, which
 * ImageOf reads back. The same index, day times 24 plus hour, ties the rectangles to the plan's
 * grids in every function. CheckRecordFolder and FreeSpaceText check and describe a record folder,
 * creating missing folders on the way.
 */
#include "recorder/dialogs/ScheduleGrid.h"

#include "resources/VXKSTRes/resource.h"

#include "recorder/logic/RecordLogic.h"
#include "recorder/window/CMainDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace schedule_grid {

std::vector<RECT> CellRects(POINT gridTopLeft, int cellWidth, int cellHeight)
{
    std::vector<RECT> cells(kCells);
    for (int d = 0; d < kDays; ++d) {
        for (int h = 0; h < kHours; ++h) {
            RECT& r = cells[d * kHours + h];
            // Example: with top-left (10,20) and cells 12 by 15, cell 26 is day 1 hour 2, with
            // left 10+1+2*13=37, right 49, top 35 and bottom 50.
            r.left = gridTopLeft.x + 1 + h * (cellWidth + 1);
            r.right = r.left + cellWidth;
            r.top = gridTopLeft.y + d * cellHeight;
            r.bottom = r.top + cellHeight;
        }
    }
    return cells;
}

int CellAt(const std::vector<RECT>& cells, POINT pt)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        const RECT& r = cells[i];
        // Right and bottom edges are excluded, so a point on the one-pixel gap between columns
        // gives -1.
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

RECT SelectionRect(POINT press, POINT last)
{
    RECT r = {std::min(press.x, last.x), std::min(press.y, last.y), std::max(press.x, last.x),
              std::max(press.y, last.y)};
    // A drag with no width or height, such as press (5,5) and last (5,9), becomes {5,5,6,6}, so it
    // still touches the pressed cell.
    if (r.right == r.left || r.bottom == r.top)
        r = {press.x, press.y, press.x + 1, press.y + 1};
    return r;
}

int PaintSelection(STCameraInfoKst& plan, const std::vector<RECT>& cells, const RECT& selection, PaintMode mode)
{
    int touched = 0;
    for (size_t i = 0; i < cells.size() && i < size_t(kCells); ++i) {
        const RECT& c = cells[i];
        // Strict overlap: a selection that only shares an edge with a cell leaves that cell
        // untouched.
        const bool meets = std::max(c.left, selection.left) < std::min(c.right, selection.right)
                           && std::max(c.top, selection.top) < std::min(c.bottom, selection.bottom);
        if (!meets)
            continue;
        const int d = int(i) / kHours, h = int(i) % kHours;
        // Both grids are written together, so a cell ends with at most one of them set, and the
        // clear mode zeroes both.
        plan.arrContinuous[d][h] = mode == kPaintContinuous ? 1 : 0;
        plan.arrMotion[d][h] = mode == kPaintMotion ? 1 : 0;
        ++touched;
    }
    return touched;
}

void ClearAll(STCameraInfoKst& plan)
{
    std::memset(plan.arrContinuous, 0, sizeof plan.arrContinuous);
    std::memset(plan.arrMotion, 0, sizeof plan.arrMotion);
}

CellImage ImageOf(const STCameraInfoKst* plan, int cell)
{
    if (!plan || cell < 0 || cell >= kCells)
        return kImageClear;
    const int d = cell / kHours, h = cell % kHours;
    if (plan->arrContinuous[d][h] == 1)
        return kImageContinuous;
    if (plan->arrMotion[d][h] == 1)
        return kImageMotion;
    return kImageClear;
}

COLORREF ModeColour(PaintMode mode)
{
    switch (mode) {
    case kPaintContinuous:
        return RGB(239, 241, 152);
    case kPaintMotion:
        return RGB(202, 227, 228);
    default:
        return RGB(233, 234, 236);
    }
}

UINT CheckRecordFolder(const CString& path)
{
    if (path.IsEmpty())
        return 90;
    // REC_PATH holds 259 bytes and its NUL; a longer text would be cut into
    // another folder.
    if (path[0] != '/' || std::strlen(path.GetString()) > sizeof(STCameraInfoKst::REC_PATH) - 1)
        return 89;
    if (PathIsDirectoryA(path))
        return 0;
    // A name that begins or ends with a blank is a slip of the keyboard
    // when it is yet to be made (one that is there already is taken).
    const std::string text = path.GetString();
    // Starts after the leading '/'; empty names from doubled slashes are skipped, and each name is
    // judged by whether the path up to it already exists.
    for (size_t begin = 1; begin < text.size();) {
        size_t end = text.find('/', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(begin, end - begin);
        if (!name.empty() && (name.front() == ' ' || name.back() == ' ')
            && !PathIsDirectoryA(text.substr(0, end).c_str()))
            return IDS_FOLDER_BLANK_END;
        begin = end + 1;
    }
    // The text is the folder, with its final '/' or without: the creation
    // makes folders up to the last '/' only.
    CString folder = path;
    if (folder.Right(1) != "/")
        folder += "/";
    // Its result isn't used; the PathIsDirectoryA check after it decides the outcome.
    MakeSureDirectoryPathExists(folder);
    return PathIsDirectoryA(path) ? 0 : 89;
}

CString FreeSpaceText(const CString& path)
{
    if (path.IsEmpty() || path[0] != '/')
        return "0B";
    const uint64_t bytes = CMainDlg::GetDiskFreeBytes(path);
    if (bytes == 0)
        return "0B";
    return record_logic::FormatSize(bytes);
}

}  // namespace schedule_grid
