#include "recorder/logic/StatusLook.h"

#include "recorder/data/Records.h"
#include "recorder/logic/RecordLogic.h"
#include "resources/VXKSTRes/resource.h"

#include <algorithm>

namespace {

struct Look {
    int code;
    UINT text;
    int image;
    UINT tip = 0;  // why, when the short words do not say it
};

// Column 0's look of every status code that changes it. The words are short
// enough for the column to show each whole beside the others at the
// window's size; the tooltip says the rest.
constexpr Look kLooks[] = {
    {0, IDS_STATE_STOPPED, 3, IDS_TIP_STATE_STOPPED},
    {1, IDS_STATE_IDLE, 1, IDS_TIP_STATE_IDLE},
    {2, IDS_STATE_RECORDING, 2},
    {3, IDS_STATE_OFF_SCHEDULE, 5, IDS_TIP_STATE_OFF_SCHEDULE},
    {4, IDS_STATE_DISABLED, 7, IDS_TIP_STATE_DISABLED},
    {5, IDS_STATE_DISK_LOW, 6, IDS_TIP_STATE_DISK_LOW},
    {7, IDS_STATE_WAIT_MOTION, 5, IDS_TIP_STATE_WAIT_MOTION},
    {16, IDS_STATE_NO_CAMERA, 4},
    {17, IDS_STATE_CONNECT_FAILED, 4, IDS_TIP_STATE_CONNECT_FAILED},
    {18, IDS_STATE_PLAY_FAILED, 4, IDS_TIP_STATE_PLAY_FAILED},
    {record_logic::kStatusFolderFailed, IDS_STATE_FOLDER_FAILED, 4, IDS_TIP_STATE_FOLDER_FAILED},
    {record_logic::kStatusWriteFailed, IDS_STATE_WRITE_FAILED, 4, IDS_TIP_STATE_WRITE_FAILED},
    {record_logic::kStatusDiskFull, IDS_STATE_DISK_FULL, 6, IDS_TIP_STATE_DISK_FULL},
    {record_logic::kStatusNotRecordable, IDS_STATE_NOT_RECORDABLE, 4, IDS_TIP_STATE_NOT_RECORDABLE},
    {record_logic::kStatusFileDeleted, IDS_STATE_FILE_DELETED, 2, IDS_TIP_STATE_FILE_DELETED},
    {record_logic::kStatusNoPicture, IDS_STATE_NO_PICTURE, 4, IDS_TIP_STATE_NO_PICTURE},
    {REC_STATE_LOGIN_REFUSED, IDS_STATE_LOGIN_REFUSED, 4, IDS_TIP_STATE_LOGIN_REFUSED},
};

// A camera whose week has no hour painted reads so instead of code 4's words.
constexpr Look kNoSchedule = {4, IDS_STATE_NO_SCHEDULE, 7, IDS_TIP_STATE_NO_SCHEDULE};

}  // namespace

bool StatusLook(int code, UINT& text, int& image)
{
    for (const Look& look : kLooks) {
        if (look.code == code) {
            text = look.text;
            image = look.image;
            return true;
        }
    }
    return false;
}

UINT StatusTip(UINT text)
{
    if (text == kNoSchedule.text)
        return kNoSchedule.tip;
    for (const Look& look : kLooks) {
        if (look.text == text)
            return look.tip;
    }
    return 0;
}

std::vector<UINT> StatusTexts()
{
    std::vector<UINT> texts = {kNoSchedule.text};
    for (const Look& look : kLooks) {
        if (std::find(texts.begin(), texts.end(), look.text) == texts.end())
            texts.push_back(look.text);
    }
    return texts;
}
