#pragma once
// What a skinned dialog's paint keeps from one paint to the next: the
// skin's background drawn at the window's size, drawn again only when the
// size, the skin's picture, the switches or the face colour change (a
// maximised 4K dialog would otherwise stretch nine pieces over 33 MB of
// pixels on every paint), and the off-screen bitmap each paint composes in.
//
// GUI thread, as its dialog; no lock.

#include "platform/platform.h"

#include <tuple>

class CSkin;

class DialogPaintCache {
public:
    // What the background depends on.
    struct Key {
        int width = 0;
        int height = 0;
        const CSkin* skin = nullptr;
        const void* picture = nullptr;  // the skin's decoded background (a reload replaces it)
        int noRightStrip = 0;
        int noRightTop = 0;
        int noCentre = 0;
        bool drawn = false;  // the skin draws the background at all
        COLORREF face = 0;
        bool operator==(const Key& o) const
        {
            return std::tie(width, height, skin, picture, noRightStrip, noRightTop, noCentre, drawn, face)
                   == std::tie(o.width, o.height, o.skin, o.picture, o.noRightStrip, o.noRightTop, o.noCentre, o.drawn,
                               o.face);
        }
    };

    // The key of a paint of a width x height window with the skin.
    static Key KeyFor(CSkin& skin, int width, int height, int noRightStrip, int noRightTop, int noCentre, bool drawn,
                      COLORREF face);
    // The background for key, drawn into its bitmap when it is not there yet
    // (compatible with dc); null when no bitmap of that size can be made.
    CDC* Background(CDC& dc, const Key& key, CSkin& skin);
    // The bitmap a paint composes in, of the key's size.
    CDC* Buffer(CDC& dc, const Key& key);

private:
    static bool Make(CDC& dc, CDC& mem, CBitmap& bitmap, CBitmap*& old, int width, int height);

    Key m_key;
    CDC m_background;
    CBitmap m_backgroundBitmap;
    CBitmap* m_backgroundOld = nullptr;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    CDC m_buffer;
    CBitmap m_bufferBitmap;
    CBitmap* m_bufferOld = nullptr;
};
