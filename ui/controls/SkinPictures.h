#pragma once
// The pictures of one skin: each file decoded once however many records
// name it, and all of them together held to kMaxBytes of decoded pixels
// (each picture has its own bound, but a skin naming several pictures at
// that bound would otherwise take gigabytes). Controls the skin dresses
// share these pixels (CMyPicture::ShareImage), never copy them.
//
// GUI thread, as its CSkin; no lock.

#include "ui/controls/CMyPicture.h"

#include <map>
#include <memory>
#include <string>

class SkinPictures {
public:
    // Decoded pixels a skin may hold: two pictures at the bound of one.
    static constexpr long long kMaxBytes = 256LL * 1024 * 1024;

    // The picture of the file (decoded on first use); null when it cannot be
    // loaded or would take the skin past kMaxBytes (logged once).
    const CMyPicture* Get(const CString& path);
    // Decoded pixel bytes held now.
    long long Bytes() const { return m_bytes; }

private:
    // A file that failed stays here as null, so it is not read again.
    std::map<std::string, std::unique_ptr<CMyPicture>> m_pictures;
    long long m_bytes = 0;
};
