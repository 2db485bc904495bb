/*
 * Keeps a skinned dialog's drawn background and its compose buffer in memory DCs between paints.
 * Background redraws only when some field of the key differs, and makes a new bitmap only when the
 * size changes or no DC exists yet. Buffer keeps its own size and is remade only when the size
 * changes. Make serves both.
 */
#include "ui/controls/DialogPaintCache.h"

#include "ui/controls/CSkin.h"

DialogPaintCache::Key DialogPaintCache::KeyFor(CSkin& skin, int width, int height, int noRightStrip, int noRightTop,
                                               int noCentre, bool drawn, COLORREF face)
{
    Key k;
    k.width = width;
    k.height = height;
    k.skin = &skin;
    // The decoded picture is part of the key, so a reloaded skin redraws even at the same size.
    k.picture = skin.m_picBackground.GetImage();
    k.noRightStrip = noRightStrip;
    k.noRightTop = noRightTop;
    k.noCentre = noCentre;
    k.drawn = drawn;
    k.face = face;
    return k;
}

bool DialogPaintCache::Make(CDC& dc, CDC& mem, CBitmap& bitmap, CBitmap*& old, int width, int height)
{
    if (mem.GetSafeHdc()) {
        // The saved bitmap is selected back before the old one is deleted, because GDI cannot
        // delete a bitmap that is still selected into a DC.
        mem.SelectObject(old);
        old = nullptr;
        bitmap.DeleteObject();
    } else if (!mem.CreateCompatibleDC(&dc)) {
        return false;
    }
    // An empty window makes no bitmap, and the caller gets null.
    if (width <= 0 || height <= 0 || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return false;
    old = mem.SelectObject(&bitmap);
    return true;
}

CDC* DialogPaintCache::Background(CDC& dc, const Key& key, CSkin& skin)
{
    if (key == m_key && m_background.GetSafeHdc())
        return &m_background;
    if ((key.width != m_key.width || key.height != m_key.height || !m_background.GetSafeHdc())
        && !Make(dc, m_background, m_backgroundBitmap, m_backgroundOld, key.width, key.height)) {
        // The key is reset so that the next paint tries again instead of matching a bitmap that
        // was never drawn.
        m_key = Key();
        return nullptr;
    }
    // What the skin leaves undrawn (no background, a transparent key) shows
    // the dialog face rather than whatever the bitmap held.
    m_background.FillSolidRect(0, 0, key.width, key.height, key.face);
    if (key.drawn) {
        RECT rc{0, 0, key.width, key.height};
        skin.DrawBackground(m_background.GetSafeHdc(), rc, key.noRightStrip, key.noRightTop, key.noCentre);
    }
    m_key = key;
    return &m_background;
}

CDC* DialogPaintCache::Buffer(CDC& dc, const Key& key)
{
    if (m_buffer.GetSafeHdc() && key.width == m_bufferWidth && key.height == m_bufferHeight)
        return &m_buffer;
    if (!Make(dc, m_buffer, m_bufferBitmap, m_bufferOld, key.width, key.height)) {
        m_bufferWidth = m_bufferHeight = 0;
        return nullptr;
    }
    m_bufferWidth = key.width;
    m_bufferHeight = key.height;
    return &m_buffer;
}
