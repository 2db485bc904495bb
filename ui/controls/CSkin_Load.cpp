// Reading the skin file. Every list entry, background child and rectangle is
// searched forward from the last one found, as the file format promises.
#include "ui/controls/CSkin.h"

#include "ui/controls/CSkin_p.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

using vxskin::BoundExtent;
using vxskin::BoundRect;
using vxskin::CopyText;
using vxskin::ParseBoundedNumber;
using vxskin::ParseColour;
using vxskin::ParseFlag;
using vxskin::ParseNumber;

namespace {

// This is one mebibyte, 1,048,576 bytes, the most LoadBounded may read of a skin file.
constexpr size_t kMaxSkinFileBytes = 1024 * 1024;

}  // namespace

int CSkin::LoadSkin(const char* path)
{
    vx_log(6, "load skin %s", path ? path : "");
    // Everything is read into a fresh skin and taken over only when the
    // whole file was good, so a broken file never leaves a half-loaded skin.
    CSkin fresh;
    // The fresh skin takes the current skin folder, which ImagePath joins with each image name
    // while loading.
    std::memcpy(fresh.m_szSkinPath, m_szSkinPath, sizeof(m_szSkinPath));
    // A skin file is a small regular file: a FIFO, a device or anything
    // larger is refused at once rather than read until memory runs out.
    if (!path || !fresh.m_xml.LoadBounded(path, kMaxSkinFileBytes)) {
        vx_log(6, "load skin error %s - %s", path ? path : "", fresh.m_xml.GetResult().GetString());
        return 0;
    }
    // Title and background are required: their loaders return 0 when the element is missing, and
    // the first 0 stops the chain. Buttons, labels, edits and rects return 1 when their list is
    // absent. Each loader first calls EnterSkin, so it searches from the top of the file.
    if (!fresh.LoadTitle() || !fresh.LoadBackground() || !fresh.LoadButtons() || !fresh.LoadLabels()
        || !fresh.LoadEdits() || !fresh.LoadRects())
        return 0;
    // This runs after LoadBackground has given m_picBackground its picture, so the background
    // pieces can be cut to the picture's size.
    fresh.BoundSizes();
    // This is reached only when every loader succeeded; on any failure fresh is dropped and the
    // current skin stays as it was.
    TakeFrom(fresh);
    return 1;
}

namespace {

// Windows and controls keep their place and are cut to the work area's
// size; pieces of the background are cut to the picture they come from.
enum class Bound { Extent, Inside };

// Logs only when the bound changed the rectangle, giving its corners before and after. Example
// with Extent in a 1920x1040 area: 100,50-2100,300 becomes 100,50-2020,300.
void BoundLogged(ST_SKIN_RECT& rect, int w, int h, const char* kind, const char* name, Bound how = Bound::Extent)
{
    const ST_SKIN_RECT was = rect;
    if (how == Bound::Extent ? BoundExtent(rect, w, h) : BoundRect(rect, w, h))
        vx_log(4, "CSkin: %s %s cut from %d,%d-%d,%d to %d,%d-%d,%d (bound %dx%d)", kind, name, was.left, was.top,
               was.right, was.bottom, rect.left, rect.top, rect.right, rect.bottom, w, h);
}

// rectOf returns a reference to the rectangle inside a record, so each record is bounded in place
// in the map.
template <class RECORD, class RECT_OF>
void BoundMap(CMap<CString, LPCSTR, RECORD*, RECORD*>& map, int w, int h, const char* kind, RECT_OF rectOf)
{
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString name;
        RECORD* record = nullptr;
        map.GetNextAssoc(pos, name, record);
        BoundLogged(rectOf(*record), w, h, kind, name);
    }
}

// Font sizes beyond this draw nothing a window can show.
constexpr int kMaxFontSize = 500;

void BoundFont(int& size, const char* kind, const char* name)
{
    // Example: 800 becomes 500 and -3 becomes 0.
    if (size >= 0 && size <= kMaxFontSize)
        return;
    vx_log(4, "CSkin: font size %d of %s %s cut", size, kind, name);
    size = std::clamp(size, 0, kMaxFontSize);
}

}  // namespace

// No size a skin gives outgrows what can be shown: the window and what is
// placed in it are no larger than the screen's work area (they keep their
// place, partly outside the window too), the background's pieces stay
// within the picture they are cut from. Each cut is logged.
void CSkin::BoundSizes()
{
    // These values stand when SystemParametersInfo leaves the struct unchanged.
    RECT work{0, 0, 1024, 768};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // A work area whose right or bottom lies before its left or top gives 0, not a negative size.
    const int screenW = std::max(0L, static_cast<long>(work.right - work.left));
    const int screenH = std::max(0L, static_cast<long>(work.bottom - work.top));

    ST_SKIN_SIZE& min = m_background.min_size;
    // Example: a minimum of 3000x500 in a 1920x1040 work area becomes 1920x500.
    if (min.w < 0 || min.w > screenW || min.h < 0 || min.h > screenH) {
        vx_log(4, "CSkin: minimum size %dx%d cut to the work area %dx%d", min.w, min.h, screenW, screenH);
        min.w = std::clamp(min.w, 0, screenW);
        min.h = std::clamp(min.h, 0, screenH);
    }
    BoundLogged(m_background.rect, screenW, screenH, "background", "rect");
    // The pieces are cut inside the picture, while the background's own rect is cut only to the
    // work area's extent.
    const int picW = m_picBackground.GetWidth(), picH = m_picBackground.GetHeight();
    struct Piece {
        ST_SKIN_RECT& rect;
        const char* name;
    } const pieces[] = {{m_background.top_left, "top_left"},
                        {m_background.top_right, "top_right"},
                        {m_background.bottom_left, "bottom_left"},
                        {m_background.bottom_right, "bottom_right"},
                        {m_background.fill_center, "fill_center"},
                        {m_background.right_hide, "right_hide"},
                        {m_background.right_top_hide, "right_top_hide"}};
    for (const Piece& p : pieces)
        BoundLogged(p.rect, picW, picH, "background piece", p.name, Bound::Inside);

    BoundMap(m_mapButtons, screenW, screenH, "button", [](ST_SKIN_BUTTON& b) -> ST_SKIN_RECT& { return b.rect; });
    BoundMap(m_mapLabels, screenW, screenH, "label", [](ST_SKIN_LABEL& l) -> ST_SKIN_RECT& { return l.rect; });
    BoundMap(m_mapEdits, screenW, screenH, "edit", [](ST_SKIN_EDIT& e) -> ST_SKIN_RECT& { return e.rect; });
    BoundMap(m_mapRects, screenW, screenH, "rect", [](ST_SKIN_RECT& r) -> ST_SKIN_RECT& { return r; });
    // Labels and edits are the only records with a font size, so only their two maps are walked
    // here.
    for (POSITION pos = m_mapLabels.GetStartPosition(); pos;) {
        CString name;
        ST_SKIN_LABEL* label = nullptr;
        m_mapLabels.GetNextAssoc(pos, name, label);
        BoundFont(label->font_size, "label", name);
    }
    for (POSITION pos = m_mapEdits.GetStartPosition(); pos;) {
        CString name;
        ST_SKIN_EDIT* edit = nullptr;
        m_mapEdits.GetNextAssoc(pos, name, edit);
        BoundFont(edit->font_size, "edit", name);
    }
}

bool CSkin::EnterSkin()
{
    // ResetPos puts the cursor back at the top, so each loader finds skin again instead of
    // searching on from where the previous loader stopped.
    m_xml.ResetPos();
    return m_xml.FindElem("skin") && m_xml.IntoElem();
}

namespace {

// A file name of the skin names a file inside the skin folder: relative, no
// ".." step, no backslash (file functions read it as a separator), and not
// led outside by a symbolic link either.
bool InsideFolder(const CString& folder, const CString& name)
{
    // The cheap refusals come first: an empty name, an absolute name, or one holding a backslash.
    // After that, any ".." component fails, even one that would lead back inside.
    if (name.IsEmpty() || name[0] == '/' || name.Find('\\') >= 0)
        return false;
    for (const auto& step : std::filesystem::path(name.GetString()))
        if (step == "..")
            return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty skin folder stands for the current directory. weakly_canonical resolves symbolic
    // links along the part of the path that exists, so a link that points outside the folder shows
    // up in the comparison below.
    const fs::path base = fs::weakly_canonical(folder.IsEmpty() ? fs::path(".") : fs::path(folder.GetString()), ec);
    if (ec)
        return false;
    const fs::path file = fs::weakly_canonical(base / name.GetString(), ec);
    if (ec)
        return false;
    const fs::path rest = file.lexically_relative(base);
    // The name must resolve below the folder. An empty remainder means the folder itself (a name
    // of "."), and a leading ".." means outside. Example: folder skins/blue with the name
    // img/a.png leaves img/a.png, which is accepted.
    return !rest.empty() && *rest.begin() != "..";
}

}  // namespace

// The folder joined with the file name. A path that does not fit is refused
// (empty result): cut, it would name another file. So is a name that leads
// out of the skin folder.
bool CSkin::ImagePath(char* out, const CString& name, const char* what)
{
    // The output is cleared first, so every refusal leaves an empty name, which the picture cache
    // answers with null.
    out[0] = '\0';
    CString path = m_szSkinPath;
    if (!InsideFolder(path, name)) {
        vx_log(2, "CSkin: image of %s is not a file of the skin folder: %s", what, name.GetString());
        return false;
    }
    // A separator is added only between a nonempty folder and the name.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    path += name;
    // The field must also hold the terminating byte, so a path of SKIN_PATH_LEN bytes is already
    // too long.
    if (path.GetLength() >= SKIN_PATH_LEN) {
        vx_log(2, "CSkin: image path of %s is too long (%d bytes): %s", what, path.GetLength(), name.GetString());
        return false;
    }
    // The +1 copies the terminating null along with the text.
    std::memcpy(out, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
    return true;
}

int CSkin::LoadTitle()
{
    std::memset(&m_title, 0, sizeof(m_title));
    if (!EnterSkin() || !m_xml.FindElem("title"))
        return 0;
    CopyText(m_title.text, sizeof(m_title.text), m_xml.GetData(), "title");
    return 1;
}

int CSkin::LoadBackground()
{
    std::memset(&m_background, 0, sizeof(m_background));
    if (!EnterSkin() || !m_xml.FindElem("background"))
        return 0;
    // The transparency attributes sit on the background element itself; its children are read
    // after IntoElem.
    m_background.transparent = ParseFlag(m_xml.GetAttrib("transparent"));
    m_background.transparent_color = ParseColour(m_xml.GetAttrib("transparent_color"));
    if (!m_xml.IntoElem() || !m_xml.FindElem("image"))
        return 0;
    if (!ImagePath(m_background.image, m_xml.GetData(), "background"))
        return 0;
    const CMyPicture* picture = m_pictures->Get(CString(m_background.image));
    // The background shares a picture the cache decoded; if the cache refused the picture, the
    // whole skin fails.
    if (!picture || !m_picBackground.ShareImage(*picture)) {
        vx_log(2, "CSkin: cannot load background image %s", m_background.image);
        return 0;
    }
    m_picBackground.SetTransparent(m_background.transparent, m_background.transparent_color);
    // A child whose numbers are out of range fails the background.
    if (LoadSize(&m_background.min_size, "min_size") < 0)
        return 0;
    // These are parallel arrays: names[i] is the element read into rects[i]. They must follow the
    // file's order, since each search goes forward from the last child found; a child placed
    // before its predecessor is missed and stays zeroed.
    ST_SKIN_RECT* const rects[] = {&m_background.rect,        &m_background.top_left,      &m_background.top_right,
                                   &m_background.bottom_left, &m_background.bottom_right,  &m_background.fill_center,
                                   &m_background.right_hide,  &m_background.right_top_hide};
    const char* const names[] = {"rect",         "top_left",    "top_right",  "bottom_left",
                                 "bottom_right", "fill_center", "right_hide", "right_top_hide"};
    for (size_t i = 0; i < std::size(rects); ++i) {
        if (LoadRect(rects[i], names[i]) < 0)
            return 0;
    }
    return 1;
}

namespace {

bool ReadNumberAttrib(const CXmlDoc& xml, const char* element, const char* attrib, int& value)
{
    // A missing attribute reads as 0 and passes; only a number beyond the limit fails, and it is
    // logged with its raw text.
    const CString text = xml.GetAttrib(attrib);
    if (ParseBoundedNumber(text, value))
        return true;
    vx_log(2, "CSkin: %s %s=\"%s\" is out of range", element, attrib, text.GetString());
    return false;
}

bool ReadRectAttribs(const CXmlDoc& xml, const char* element, ST_SKIN_RECT* rect)
{
    // The values are read into a local so that the caller's rectangle is written only when all
    // four numbers are in range.
    ST_SKIN_RECT r{};
    if (!ReadNumberAttrib(xml, element, "left", r.left) || !ReadNumberAttrib(xml, element, "top", r.top)
        || !ReadNumberAttrib(xml, element, "right", r.right) || !ReadNumberAttrib(xml, element, "bottom", r.bottom))
        return false;
    // Both ends lie within the number limit, so the differences fit an int. Example: left 10 and
    // right 110 give width 100; a right before the left gives a negative width here.
    r.width = r.right - r.left;
    r.height = r.bottom - r.top;
    *rect = r;
    return true;
}

}  // namespace

int CSkin::LoadRect(ST_SKIN_RECT* pRect, const char* name)
{
    // Returns 1 when the rect is found and in range, 0 when it is missing, and -1 when it is out
    // of range; in both failing cases the rectangle stays zeroed.
    std::memset(pRect, 0, sizeof(*pRect));
    if (!m_xml.FindElem(name))
        return 0;
    return ReadRectAttribs(m_xml, name, pRect) ? 1 : -1;
}

int CSkin::LoadSize(ST_SKIN_SIZE* pSize, const char* name)
{
    std::memset(pSize, 0, sizeof(*pSize));
    if (!m_xml.FindElem(name))
        return 0;
    // The size is read into a local, as in ReadRectAttribs, so an out-of-range h leaves the size
    // zeroed.
    ST_SKIN_SIZE size{};
    if (!ReadNumberAttrib(m_xml, name, "w", size.w) || !ReadNumberAttrib(m_xml, name, "h", size.h))
        return -1;
    *pSize = size;
    return 1;
}

namespace {

// An entry whose numbers are out of range is not loaded; the list goes on.
int SkipEntry(const char* element, const CString& name)
{
    // Returning 1 keeps the list's loop going after the entry is dropped.
    vx_log(2, "CSkin: %s %s not loaded: a number of its rectangle is out of range", element, name.GetString());
    return 1;
}

template <class RECORD>
int StoreRecord(CMap<CString, LPCSTR, RECORD*, RECORD*>& map, const CString& name, const RECORD& scratch)
{
    auto* record = static_cast<RECORD*>(std::calloc(1, sizeof(RECORD)));
    // Returning 0 on an allocation failure ends that list, yet the list's loader still returns 1.
    if (!record) {
        vx_log(2, "CSkin: out of memory for %s", name.GetString());
        return 0;
    }
    std::memcpy(record, &scratch, sizeof(RECORD));
    // FindNewEntry has already made sure the name is new, so no stored record is replaced.
    map[name] = record;
    return 1;
}

// Finds the next entry of the list whose name the map does not hold yet;
// entries with a name already taken are skipped (the first one counts).
template <class RECORD>
bool FindNewEntry(CXmlDoc& xml, const char* element, const CMap<CString, LPCSTR, RECORD*, RECORD*>& map, CString& name)
{
    while (xml.FindElem(element)) {
        // An element without a name attribute is stored under the empty name, so only the first
        // such entry is kept.
        name = xml.GetAttrib("name");
        RECORD* existing = nullptr;
        if (!map.Lookup(name, existing))
            return true;
        vx_log(4, "CSkin: second %s named %s skipped", element, name.GetString());
    }
    return false;
}

}  // namespace

int CSkin::LoadButtons()
{
    // The old list is cleared first; a skin without a buttons element loads with no buttons and
    // still succeeds.
    ClearButtons();
    if (!EnterSkin())
        return 0;
    if (!m_xml.FindElem("buttons"))
        return 1;
    m_xml.IntoElem();
    ST_SKIN_BUTTON scratch;
    // The loop runs until LoadNextButton returns 0: no further new entry, an entry without an
    // image, or an allocation failure.
    while (LoadNextButton(&scratch)) {}
    return 1;
}

int CSkin::LoadNextButton(ST_SKIN_BUTTON* pButton)
{
    CString name;
    if (!FindNewEntry(m_xml, "button", m_mapButtons, name))
        return 0;
    // The scratch is reused for every entry, so it is cleared to keep no field of the previous
    // button.
    std::memset(pButton, 0, sizeof(*pButton));
    CopyText(pButton->tooltips, sizeof(pButton->tooltips), m_xml.GetAttrib("tooltips"), "button tooltip");
    CopyText(pButton->tooltips_off, sizeof(pButton->tooltips_off), m_xml.GetAttrib("tooltips_off"), "button tooltip");
    pButton->transparent = ParseFlag(m_xml.GetAttrib("transparent"));
    pButton->hand_cursor = ParseFlag(m_xml.GetAttrib("hand_cursor"));
    pButton->fit_image_size = ParseFlag(m_xml.GetAttrib("fit_image_size"));
    pButton->fit_transparent_region = ParseFlag(m_xml.GetAttrib("fit_transparent_region"));
    pButton->transparent_color = ParseColour(m_xml.GetAttrib("transparent_color"));
    // Every path after IntoElem leaves by OutOfElem, so the next search looks among the sibling
    // buttons.
    m_xml.IntoElem();
    // A button without its normal image ends the list, as the format says.
    if (!m_xml.FindElem("image")) {
        m_xml.OutOfElem();
        return 0;
    }
    // A refused image path leaves the field empty; the button is still stored.
    ImagePath(pButton->image, m_xml.GetData(), name);
    // The optional images must follow image in this order; one that stands before an earlier one
    // is not found.
    struct Optional {
        const char* element;
        char* field;
    } const optional[] = {{"image_hot", pButton->image_hot},
                          {"image_on", pButton->image_on},
                          {"image_off", pButton->image_off},
                          {"image_disabled", pButton->image_disabled}};
    for (const Optional& o : optional) {
        if (m_xml.FindElem(o.element))
            ImagePath(o.field, m_xml.GetData(), name);
    }
    // The rect child is searched for after the images, so it must come last.
    const int rect = LoadRect(&pButton->rect, "rect");
    m_xml.OutOfElem();
    // A missing rect stores the button with a zero rectangle; only numbers out of range drop it.
    if (rect < 0)
        return SkipEntry("button", name);
    return StoreRecord(m_mapButtons, name, *pButton);
}

int CSkin::LoadLabels()
{
    ClearLabels();
    if (!EnterSkin())
        return 0;
    if (!m_xml.FindElem("labels"))
        return 1;
    m_xml.IntoElem();
    ST_SKIN_LABEL scratch;
    while (LoadNextLabel(&scratch)) {}
    return 1;
}

int CSkin::LoadNextLabel(ST_SKIN_LABEL* pLabel)
{
    CString name;
    if (!FindNewEntry(m_xml, "label", m_mapLabels, name))
        return 0;
    std::memset(pLabel, 0, sizeof(*pLabel));
    // The label's text comes from its title attribute.
    CopyText(pLabel->text, sizeof(pLabel->text), m_xml.GetAttrib("title"), "label text");
    CopyText(pLabel->font_name, sizeof(pLabel->font_name), m_xml.GetAttrib("font_name"), "label font name");
    CopyText(pLabel->tooltips, sizeof(pLabel->tooltips), m_xml.GetAttrib("tooltips"), "label tooltip");
    pLabel->hand_cursor = ParseFlag(m_xml.GetAttrib("hand_cursor"));
    pLabel->underline = ParseFlag(m_xml.GetAttrib("underline"));
    pLabel->italic = ParseFlag(m_xml.GetAttrib("italic"));
    pLabel->bold = ParseFlag(m_xml.GetAttrib("bold"));
    // Out-of-range numbers here are brought to the nearer end of ±kNumberLimit instead of dropping
    // the label.
    pLabel->font_size = ParseNumber(m_xml.GetAttrib("font_size"));
    pLabel->max_show = ParseNumber(m_xml.GetAttrib("max_show"));
    pLabel->color = ParseColour(m_xml.GetAttrib("color"));
    const CString align = m_xml.GetAttrib("align");
    pLabel->align = align.CompareNoCase("center") == 0 ? 1 : align.CompareNoCase("right") == 0 ? 2 : 0;
    m_xml.IntoElem();
    // The image child is optional, and transparency is read only from it, so a label without an
    // image is not transparent.
    if (m_xml.FindElem("image")) {
        pLabel->transparent = ParseFlag(m_xml.GetAttrib("transparent"));
        pLabel->transparent_color = ParseColour(m_xml.GetAttrib("transparent_color"));
        ImagePath(pLabel->image, m_xml.GetData(), name);
    }
    const int rect = LoadRect(&pLabel->rect, "rect");
    m_xml.OutOfElem();
    if (rect < 0)
        return SkipEntry("label", name);
    return StoreRecord(m_mapLabels, name, *pLabel);
}

int CSkin::LoadEdits()
{
    ClearEdits();
    if (!EnterSkin())
        return 0;
    if (!m_xml.FindElem("edits"))
        return 1;
    m_xml.IntoElem();
    ST_SKIN_EDIT scratch;
    while (LoadNextEdit(&scratch)) {}
    return 1;
}

int CSkin::LoadNextEdit(ST_SKIN_EDIT* pEdit)
{
    CString name;
    if (!FindNewEntry(m_xml, "edit", m_mapEdits, name))
        return 0;
    std::memset(pEdit, 0, sizeof(*pEdit));
    CopyText(pEdit->font_name, sizeof(pEdit->font_name), m_xml.GetAttrib("font_name"), "edit font name");
    pEdit->font_size = ParseNumber(m_xml.GetAttrib("font_size"));
    pEdit->color = ParseColour(m_xml.GetAttrib("color"));
    pEdit->bg_color = ParseColour(m_xml.GetAttrib("bg_color"));
    pEdit->border_color = ParseColour(m_xml.GetAttrib("border_color"));
    m_xml.IntoElem();
    const int rect = LoadRect(&pEdit->rect, "rect");
    m_xml.OutOfElem();
    if (rect < 0)
        return SkipEntry("edit", name);
    return StoreRecord(m_mapEdits, name, *pEdit);
}

int CSkin::LoadRects()
{
    ClearRects();
    if (!EnterSkin())
        return 0;
    if (!m_xml.FindElem("rects"))
        return 1;
    m_xml.IntoElem();
    ST_SKIN_RECT scratch;
    while (LoadNextRect(&scratch)) {}
    return 1;
}

int CSkin::LoadNextRect(ST_SKIN_RECT* pRect)
{
    CString name;
    if (!FindNewEntry(m_xml, "rect", m_mapRects, name))
        return 0;
    // Rect entries carry their numbers as attributes of the entry itself, with no child to enter;
    // the scratch is written only on success.
    if (!ReadRectAttribs(m_xml, "rect", pRect))
        return SkipEntry("rect", name);
    return StoreRecord(m_mapRects, name, *pRect);
}
