/*
 * Decodes each skin picture once per path and hands the same object to every caller. A picture
 * that fails to decode, or that would take the total past kMaxBytes at four bytes a pixel, is
 * stored as null, so its path is not tried again.
 */
#include "ui/controls/SkinPictures.h"

#include "utility/vx_log.h"

const CMyPicture* SkinPictures::Get(const CString& path)
{
    if (path.IsEmpty())
        return nullptr;
    const std::string key(path.GetString());
    auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        return found->second.get();
    auto picture = std::make_unique<CMyPicture>();
    if (!picture->SetImage(path)) {
        picture.reset();
    } else {
        const long long bytes = 4LL * picture->GetWidth() * picture->GetHeight();
        if (m_bytes + bytes > kMaxBytes) {
            vx_log(VX_LOG_WARN,
                   "CSkin: %s is not loaded: with it the skin's pictures would take %lld MB (at most %lld)",
                   path.GetString(), (m_bytes + bytes) >> 20, kMaxBytes >> 20);
            picture.reset();
        } else {
            m_bytes += bytes;
        }
    }
    return m_pictures.emplace(key, std::move(picture)).first->second.get();
}
