#pragma once
// The modal preview of one picture from the camera's memory card: the whole
// image scaled into the picture frame of the dialog, the file's name in the
// caption. The caller owns the file and removes it afterwards.
//
// Threads: a GUI-thread dialog. The camera's picture is decoded on a thread
// of its own (a hostile file must not hold every window), which fills a
// picture it alone holds and then posts UM_PREVIEW_DECODED; the dialog takes
// the picture over on that message. A dialog closed first leaves the decode
// to end by itself (decoding is bounded) and its message to nobody. No lock:
// the message hands the picture over.

#include "platform/platform.h"
#include "ui/controls/CMyPicture.h"

#include <memory>

#define UM_PREVIEW_DECODED (WM_APP + 145)  // the picture is decoded (or refused)

class CPreviewPic : public CDialog {
public:
    CPreviewPic(const CString& strPath, const CString& strName, CWnd* pParent = nullptr);

    INT_PTR DoModal() override;
    const CString& Path() const { return m_strPath; }
    // The picture holds an image with pixels.
    bool HasPicture() { return m_picture.HasImage() && m_picture.GetWidth() > 0; }
    // The decode has come back, with a picture or without.
    bool Decoded() const { return m_bDecoded; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnPaint();
    LRESULT OnDecoded(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Decode {
        CMyPicture picture;
    };
    void InvalidateFrame();

    CString m_strPath;
    CString m_strName;
    CMyPicture m_picture;
    std::shared_ptr<Decode> m_decode;
    bool m_bDecoded = false;
};
