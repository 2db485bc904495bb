// The memory-card browser pages "Record Query" and "Snapshot Query" and
// their texts.
#include "resources/vxcam/TemplateItems.h"
#include "resources/vxcam/VxcamResources_p.h"

#include "resources/vxcam/resource.h"

#include "platform/ui/api/commctrl.h"

namespace vxcam_res {

namespace {

using namespace items;

// Builds one page template that serves both the record and the snapshot browser: a date range with
// Search, a result list, a save folder, a status line and the Delete, Download and Stop buttons.
vxw::DialogTemplate BrowserPage()
{
    // Rows run from top to bottom: the range at y 8, the list from 26 to 176, the folder at 182,
    // the status at 202 and the buttons at 218. The folder field is read-only, so typing into it
    // is blocked.
    Items i = {
        Label("Start:", 10, 10, 30),
        Item(DATETIMEPICK_CLASS, IDC_SD_START_DATE, "", DTS_SHORTDATEFORMAT | kTab, 42, 8, 70, 12),
        Item(DATETIMEPICK_CLASS, IDC_SD_START_TIME, "", DTS_UPDOWN | kTab, 116, 8, 50, 12),
        Label("End:", 176, 10, 24),
        Item(DATETIMEPICK_CLASS, IDC_SD_END_DATE, "", DTS_SHORTDATEFORMAT | kTab, 202, 8, 70, 12),
        Item(DATETIMEPICK_CLASS, IDC_SD_END_TIME, "", DTS_UPDOWN | kTab, 276, 8, 50, 12),
        Button(IDC_SD_SEARCH, "Search", 334, 7, 56),
        Item(WC_LISTVIEW, IDC_SD_LIST, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | kTab, 10, 26, 380, 150),
        Label("Save to:", 10, 184, 34),
        Edit(IDC_SD_FOLDER, 46, 182, 270, ES_READONLY),
        Button(IDC_SD_BROWSE, "...", 320, 181, 20),
        Label("", 10, 202, 380, IDC_SD_STATUS),
        Button(IDC_SD_DELETE, "Delete", 190, 218, 60),
        Button(IDC_SD_DOWNLOAD, "Download", 260, 218, 60),
        Button(IDC_SD_STOP, "Stop", 330, 218, 60),
    };
    return Page(std::move(i));
}

}  // namespace

// Registers the browser texts and adds the same layout under two dialog ids.
void FillSdCard(vxw::ResourceModule& m)
{
    // Texts with %d or %s take their arguments in the order shown. Downloading and SOME_FAILED
    // each take two counts, and WHY_NO_ROOM takes a folder and then the space kept free. The WHY
    // texts are lower-case phrases with no closing stop.
    const std::pair<UINT, const char*> strings[] = {
        {IDS_SD_COL_NUMBER, "No."},
        {IDS_SD_COL_NAME, "File Name"},
        {IDS_SD_COL_SIZE, "File Size"},
        {IDS_SD_COL_MODIFIED, "Date Modified"},
        {IDS_SD_INVALID_DATE, "Invalid date."},
        {IDS_SD_INVALID_TIME, "Invalid time."},
        {IDS_SD_QUERY_RECORD_FAILED, "Failed query record file."},
        {IDS_SD_QUERY_SNAPSHOT_FAILED, "Failed query snapshot file."},
        {IDS_SD_NO_FILE_SELECTED, "No file selected."},
        {IDS_SD_DOWNLOAD_FAILED, "Failed to download the selected files."},
        {IDS_SD_DOWNLOAD_DONE, "Download the selected files finished."},
        {IDS_SD_SAVE_PATH, "Save Path"},
        {IDS_SD_DOWNLOADING, "Downloading files... ( %d / %d )"},
        {IDS_SD_RESULTS_CAPPED, "Too many files on the card: only the first %d are listed."},
        {IDS_SD_DOWNLOAD_SOME_FAILED, "%d of %d files could not be downloaded:"},
        {IDS_SD_PAGES_CAPPED, "Too many folders on the card: only the first %d were read."},
        {IDS_SD_PAGE_TOO_LARGE, "The card's listing of %s is too large to read."},
        {IDS_SD_FAILED_LEFT_SELECTED, "They are left selected: Download tries them again."},
        {IDS_SD_FOLDERS_TOO_DEEP, "Folders nested too deeply were not read (%d), the first: %s"},
        {IDS_SD_WHY_NO_ROOM, "not enough free space in %s (%s kept free there for recordings)"},
        {IDS_SD_WHY_NO_NAME, "the card gives it no usable name"},
        {IDS_SD_WHY_NO_FREE_NAME, "no free file name for it in %s"},
        {IDS_SD_WHY_LARGER, "larger than the card listed it"},
        {IDS_SD_WHY_SMALLER, "smaller than the card listed it"},
        {IDS_SD_WHY_REFUSED, "the camera refused to send it"},
        {IDS_SD_WHY_BROKE_OFF, "the camera's reply broke off"},
        {IDS_SD_WHY_SILENT, "the camera stopped sending"},
        {IDS_SD_WHY_UNREACHABLE, "the camera could not be reached"},
        {IDS_SD_WHY_LOGIN, "the camera refused the login"},
        {IDS_SD_WHY_NOT_WRITTEN, "it could not be written to %s"},
        {IDS_SD_WHY_FAILED, "the download failed"},
        {IDS_SD_WHY_FOLDER_GONE, "the folder %s is gone"},
        {IDS_SD_WHY_NOT_A_FOLDER, "%s is a file now, not a folder"},
        {IDS_SD_WHY_NOT_ON_CARD, "it is no longer on the card"},
    };
    for (const auto& [id, text] : strings)
        m.AddString(id, text);
    // Each call builds a fresh template from BrowserPage, so the two pages look alike but are
    // separate resources.
    m.AddDialog(IDD_SD_RECORD, BrowserPage());
    m.AddDialog(IDD_SD_SNAPSHOT, BrowserPage());
}

}  // namespace vxcam_res
