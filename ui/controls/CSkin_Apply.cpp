// Dressing controls from the skin's records.
#include "ui/controls/CSkin.h"

#include "ui/controls/CMyColorStatic.h"
#include "ui/controls/CMyPictureButton.h"
#include "ui/controls/CMyPictureStatic.h"
#include "utility/vx_log.h"

void CSkin::InitButton(CMyPictureButton* pButton, const char* name)
{
    // GetButton gives null when the skin has no button of this name; the name goes into the log,
    // or an empty string when the name is null.
    const ST_SKIN_BUTTON* b = GetButton(name);
    if (!b) {
        vx_log(2, "cannot find skin for button %s", name ? name : "");
        return;
    }
    // A missing record is logged before the control is checked, so a null button that does have a
    // record returns without a log entry.
    if (!pButton)
        return;
    pButton->SetTransparent(b->transparent, b->transparent_color);
    // A picture named by several records (or several buttons) is decoded
    // once and shared.
    if (!pButton->SharePictures(m_pictures->Get(b->image), m_pictures->Get(b->image_hot), m_pictures->Get(b->image_on),
                                m_pictures->Get(b->image_off), m_pictures->Get(b->image_disabled), FALSE)) {
        // When SharePictures fails, the tooltips, cursor, position and fit flags are all left as
        // they were. Image names that the loader refused or never read are empty, and the picture
        // cache returns null for an empty path.
        vx_log(2, "cannot load skin image for button %s, %s", name, b->image);
        return;
    }
    pButton->SetToolTipText(CString(b->tooltips), CString(b->tooltips_off));
    if (b->hand_cursor)
        pButton->SetHandCursor();
    // The rectangle was cut to the work area's size when the skin loaded; FALSE moves the window
    // without repainting it.
    pButton->MoveWindow(b->rect.left, b->rect.top, b->rect.width, b->rect.height, FALSE);
    vx_log(6, "set skin for button %s, %d-%d, %dx%d, %s", name, b->rect.left, b->rect.top, b->rect.width,
           b->rect.height, b->image);
    if (b->fit_image_size)
        pButton->SetFitImageSize();
    if (b->fit_transparent_region)
        pButton->SetFitTransparentRegion();
}

void CSkin::InitLabel(CMyColorStatic* pLabel, const char* name, const char* caption)
{
    const ST_SKIN_LABEL* l = GetLabel(name);
    if (!l || !pLabel) {
        vx_log(4, "CSkin: no label %s", name ? name : "");
        return;
    }
    pLabel->SetTextColor(l->color);
    // These are the same codes LoadNextLabel stores: 1 for "center", 2 for "right", and anything
    // else is left.
    const UINT align = l->align == 2 ? DT_RIGHT : l->align == 1 ? DT_CENTER : DT_LEFT;
    pLabel->SetTextFormat(align | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    pLabel->SetTextBold(l->bold);
    pLabel->SetTextFontName(CString(l->font_name));
    pLabel->SetTextFontSize(l->font_size);
    pLabel->SetHyperLink(l->underline);
    // A label without a tooltip text gets no tooltip window.
    if (l->tooltips[0])
        pLabel->SetToolTipText(CString(l->tooltips));
    pLabel->SetItalic(l->italic);
    // The two-argument overload passes null here, so the skin's own text is shown.
    pLabel->SetCaption(CString(caption ? caption : l->text), 0);
    pLabel->MoveWindow(l->rect.left, l->rect.top, l->rect.width, l->rect.height, FALSE);
}

void CSkin::InitLabel(CMyColorStatic* pLabel, const char* name)
{
    InitLabel(pLabel, name, nullptr);
}

void CSkin::SharePicture(CMyPicture& target, const char* path)
{
    // A path the cache cannot give, an empty one included, sets the target's image from an empty
    // path instead of sharing.
    if (const CMyPicture* picture = m_pictures->Get(CString(path)))
        target.ShareImage(*picture);
    else
        target.SetImage(CString());
}

void CSkin::InitPicture(CMyPicture* pPicture, const char* name)
{
    // Pictures take their records from the skin's labels; only the transparency and the image of
    // the record are used here.
    const ST_SKIN_LABEL* l = GetLabel(name);
    if (!l || !pPicture) {
        vx_log(4, "CSkin: no label %s for a picture", name ? name : "");
        return;
    }
    pPicture->SetTransparent(l->transparent, l->transparent_color);
    SharePicture(*pPicture, l->image);
}

void CSkin::InitPictureStatic(CMyPictureStatic* pStatic, const char* name)
{
    const ST_SKIN_LABEL* l = GetLabel(name);
    if (!l || !pStatic) {
        vx_log(4, "CSkin: no label %s for a picture static", name ? name : "");
        return;
    }
    pStatic->SetTransparent(l->transparent, l->transparent_color);
    // The static's image is shared into its m_Picture member.
    SharePicture(pStatic->m_Picture, l->image);
    if (l->tooltips[0])
        pStatic->SetToolTipText(CString(l->tooltips));
    if (l->hand_cursor)
        pStatic->SetHandCursor();
    pStatic->MoveWindow(l->rect.left, l->rect.top, l->rect.width, l->rect.height, FALSE);
}
