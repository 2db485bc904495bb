/*
 * Keeps a skin's named records for buttons, labels, edits and rectangles in four maps whose values
 * are malloc'd plain structures, and implements copying, moving, lookup and freeing of those
 * records. A copy allocates every record anew and gets its own SkinPictures, while its background
 * shares the original's pixels. TakeFrom instead moves the records and swaps the picture set,
 * leaving the source's maps empty. Records are freed only with free, matching their malloc.
 */
#include "ui/controls/CSkin.h"

#include "utility/vx_time.h"

#include <cstdlib>
#include <cstring>

namespace {

template <class RECORD>
void FreeRecords(CMap<CString, LPCSTR, RECORD*, RECORD*>& map)
{
    // Every record is freed before the map is emptied, so no pointer stays behind to be freed
    // twice.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString name;
        RECORD* record = nullptr;
        map.GetNextAssoc(pos, name, record);
        std::free(record);
    }
    map.RemoveAll();
}

// Fresh records of the same content, so that each skin frees its own.
template <class RECORD>
void CopyRecords(CMap<CString, LPCSTR, RECORD*, RECORD*>& to, const CMap<CString, LPCSTR, RECORD*, RECORD*>& from)
{
    for (POSITION pos = from.GetStartPosition(); pos;) {
        CString name;
        RECORD* record = nullptr;
        from.GetNextAssoc(pos, name, record);
        // A record that cannot be allocated is left out of the copy rather than failing the whole
        // copy.
        auto* copy = static_cast<RECORD*>(std::malloc(sizeof(RECORD)));
        if (!copy)
            continue;
        std::memcpy(copy, record, sizeof(RECORD));
        to[name] = copy;
    }
}

// The records change owner: `from` ends empty and frees nothing.
template <class RECORD>
void MoveRecords(CMap<CString, LPCSTR, RECORD*, RECORD*>& to, CMap<CString, LPCSTR, RECORD*, RECORD*>& from)
{
    // Records already here are freed first, because assigning by name would overwrite their
    // pointers without freeing them.
    FreeRecords(to);
    for (POSITION pos = from.GetStartPosition(); pos;) {
        CString name;
        RECORD* record = nullptr;
        from.GetNextAssoc(pos, name, record);
        to[name] = record;
    }
    from.RemoveAll();
}

template <class RECORD>
RECORD* Find(const CMap<CString, LPCSTR, RECORD*, RECORD*>& map, const char* name)
{
    RECORD* record = nullptr;
    // A null name finds nothing instead of reaching the map.
    if (!name || !map.Lookup(name, record))
        return nullptr;
    return record;
}

}  // namespace

CSkin::CSkin() : m_pictures(std::make_unique<SkinPictures>())
{
    // Zeroed records read as empty strings and zero rectangles until a skin is loaded.
    std::memset(m_szSkinPath, 0, sizeof(m_szSkinPath));
    std::memset(&m_title, 0, sizeof(m_title));
    std::memset(&m_background, 0, sizeof(m_background));
    const char* folder = vx_get_current_path();
    // A folder that does not fit is left empty rather than cut: a cut folder
    // names another place.
    if (folder && std::strlen(folder) < sizeof(m_szSkinPath))
        std::strcpy(m_szSkinPath, folder);
}

CSkin::CSkin(const CSkin& other) : m_pictures(std::make_unique<SkinPictures>())
{
    CopyFrom(other);
}

CSkin& CSkin::operator=(const CSkin& other)
{
    if (this != &other) {
        // The maps are emptied first because CopyRecords assigns by name without freeing what it
        // replaces.
        ClearButtons();
        ClearLabels();
        ClearEdits();
        ClearRects();
        // A fresh picture set drops the pictures this skin shared, so the copy decodes its own.
        m_pictures = std::make_unique<SkinPictures>();
        CopyFrom(other);
    }
    return *this;
}

CSkin::~CSkin()
{
    ClearButtons();
    ClearLabels();
    ClearEdits();
    ClearRects();
}

void CSkin::CopyFrom(const CSkin& other)
{
    m_xml = other.m_xml;
    std::memcpy(m_szSkinPath, other.m_szSkinPath, sizeof(m_szSkinPath));
    std::memcpy(&m_title, &other.m_title, sizeof(m_title));
    std::memcpy(&m_background, &other.m_background, sizeof(m_background));
    // The copy decodes its pictures again when it dresses controls; its
    // background shares the pixels of the original's.
    m_picBackground.ShareImage(other.m_picBackground);
    // ShareImage keeps this object's transparency, so the original's switch and key are copied
    // separately.
    m_picBackground.SetTransparent(other.m_picBackground.m_bTransparent, other.m_picBackground.m_crColourKey);
    CopyRecords(m_mapButtons, other.m_mapButtons);
    CopyRecords(m_mapLabels, other.m_mapLabels);
    CopyRecords(m_mapEdits, other.m_mapEdits);
    CopyRecords(m_mapRects, other.m_mapRects);
}

void CSkin::TakeFrom(CSkin& other)
{
    // The skin folder is not taken: this skin keeps its own.
    m_xml = other.m_xml;
    std::memcpy(&m_title, &other.m_title, sizeof(m_title));
    std::memcpy(&m_background, &other.m_background, sizeof(m_background));
    // Swapping hands the pixels over without copying; the other skin gets this one's former
    // background and picture set.
    m_picBackground.Swap(other.m_picBackground);
    m_pictures.swap(other.m_pictures);
    MoveRecords(m_mapButtons, other.m_mapButtons);
    MoveRecords(m_mapLabels, other.m_mapLabels);
    MoveRecords(m_mapEdits, other.m_mapEdits);
    MoveRecords(m_mapRects, other.m_mapRects);
}

ST_SKIN_BUTTON* CSkin::GetButton(const char* name)
{
    return Find(m_mapButtons, name);
}

ST_SKIN_LABEL* CSkin::GetLabel(const char* name)
{
    return Find(m_mapLabels, name);
}

ST_SKIN_EDIT* CSkin::GetEdit(const char* name)
{
    return Find(m_mapEdits, name);
}

ST_SKIN_RECT* CSkin::GetRect(const char* name)
{
    return Find(m_mapRects, name);
}

void CSkin::ClearButtons()
{
    FreeRecords(m_mapButtons);
}

void CSkin::ClearLabels()
{
    FreeRecords(m_mapLabels);
}

void CSkin::ClearEdits()
{
    FreeRecords(m_mapEdits);
}

void CSkin::ClearRects()
{
    FreeRecords(m_mapRects);
}
