/*
 * Fills the recorder's string table: each entry pairs a numeric id with an English text, and the
 * pairs are added to the resource module in table order. The ids are sparse, and a caller finds a
 * text only by its id. Short texts are labels and state words; long ones are full messages.
 * Several long texts name the text of a button or menu item, such as Start all, Start recording,
 * Schedule and Settings. Renaming that control's text calls for the same change here.
 */
#include "resources/VXKSTRes/VxkstResources_p.h"

namespace vxkst_res {

// Takes the module by reference and adds each pair through AddString. It keeps no state of its own
// and reads nothing back, so each call adds every entry again.
void FillStrings(vxw::ResourceModule& m)
{
    // Some texts are made to be joined with more text. Id 14 ends in a blank so that what follows
    // stays apart from it. Ids 360, 381 and 390 end in a colon, for a detail or a command line put
    // after them.
    const struct {
        // Ids 32 and 133 carry the same text, No. Each id stands alone, so changing one text
        // leaves the other as it is.
        UINT id;
        // Adjacent literals, as in 341, 342 and 390, join into one text at compile time. Escaped
        // quotes, as in 400, end up in the text as plain quote marks.
        const char* text;
    } strings[] = {
        {1, "Error"},
        {3, "Please enter the user name for the camera."},
        {5, "Please enter a name for the camera."},
        {14, "Channel "},
        {15, "Name"},
        {16, "Type"},
        {19, "Stream"},
        {20, "Legacy camera"},
        {21, "Network camera"},
        {27, "Network video recorder"},
        {28, "Main stream"},
        {29, "Sub stream"},
        {30, "Third stream"},
        {32, "No."},
        {89,
         "The record folder is not a folder and cannot be made. Enter a full path, such as /home/user/recordings/."},
        {90, "Please enter a record folder."},
        {131, "On one day the start time must lie before the end time."},
        {133, "No."},
        {134, "File"},
        {135, "Size"},
        {136, "The dates must lie between 1970 and 2038, and the end date not before the start date."},
        {139, "Delete the selected recording?"},
        {140, "The recording cannot be deleted."},
        {151, "Start time"},
        {152, "Path"},
        {155, "Free space"},
        {200, "Please enter the camera's host: a name that can be found or an address such as 192.168.1.20."},
        {215, "Add a camera"},
        {221, "Recording schedule"},
        {231, "Clear the whole week"},
        {233, "Choose a folder"},
        {235, "Delete all cameras"},
        {236, "Stop all cameras"},
        {237, "Start all cameras"},
        {245, "Search recordings"},
        {246, "System settings"},
        {311, "Minimise"},
        {312, "Close"},
        {326, "VXKST-HD Recorder"},
        {327, "Do you want to exit the recorder?"},
        {328, "Choose the record folder"},
        {329, "Do you want to delete all cameras?"},
        {330, "Playback failed"},
        {331, "Connection failed"},
        {332, "No camera"},
        {333, "Connecting"},
        {334, "Stopped"},
        {335, "Recording"},
        {336, "Outside the schedule"},
        {337, "Recording off"},
        {338, "Disk space low"},
        {339, "Host"},
        {340, "Status"},
        {341, "Cameras are started (recording, or waiting or retrying to record). Do you want to stop them and "
              "exit?"},
        {342, "Cameras are started (recording, or waiting or retrying to record). Do you want to stop them and delete "
              "all cameras?"},
        {343, "Do you want to start all cameras?"},
        {344, "Do you want to stop all cameras?"},
        {345, "Do you want to delete this camera?"},
        {346, "Waiting for motion"},
        {360, "The recording cannot be opened:"},
        {361, "No program on this computer is set to open this kind of file."},
        {362, "The file is not there any more."},
        {363, "The file is not a recording."},
        {364, "No schedule"},
        {365, "Login refused"},
        {370, "Cannot make folder"},
        {371, "Cannot write file"},
        {372, "Record disk full"},
        {373, "Unrecordable stream"},
        {380, "Recording anew"},
        {381, "The folder cannot be opened:"},
        {382, "The program that opens it reported a failure."},
        {383, "The folder is not there any more."},
        {390, "Run at logon cannot be set up: the program's path or its program folder holds a character that a "
              "desktop autostart entry cannot carry (a control character, or bytes that are not UTF-8). Move the "
              "program or its folder to a plain path and tick it again. The command line:"},
        {391, "The program that opens files with the desktop's programs, xdg-open, is not installed (Debian "
              "package xdg-utils)."},
        {392, "A folder name in the record folder begins or ends with a blank. Remove the blank, or choose the "
              "folder with the button beside the field."},
        {393, "No picture from camera"},
        {400, "The camera is stopped: \"Start recording\" in its row's menu, or \"Start all\", starts it."},
        {401, "Connecting to the camera and opening its stream; recording starts as soon as pictures come."},
        {402, "No hour of the camera's schedule is painted for this hour of the week."},
        {403, "\"Recording enabled\" is not ticked in the camera's schedule."},
        {404, "The record disk has less free space than the limit set in \"Settings\"; recording waits for "
              "space."},
        {405, "A motion hour: recording starts at the camera's next motion alarm."},
        {406, "The camera does not answer at its address and port; the recorder keeps trying every few seconds."},
        {407, "The camera answers but its stream cannot be opened; the recorder keeps trying."},
        {408, "The record folder is missing and cannot be made (no permission, or its disk is gone); the "
              "recorder keeps trying."},
        {409, "The recording cannot be written to its file: the disk refuses writes. The recorder keeps trying."},
        {410, "The record disk is full: nothing more can be recorded until space is freed."},
        {411, "The camera's stream gives nothing a file can hold (no picture the recorder can store)."},
        {412, "The file being recorded was deleted; recording goes on in a new file until this segment ends."},
        {413, "The camera stopped sending pictures; the recorder connects again and records once pictures "
              "come."},
        {414, "The camera refuses the user name or password of its entry: edit the camera."},
        {415, "No hour of the camera's week is painted: paint its hours in \"Schedule\"."},
    };
    // Each entry goes in under its own id. No id repeats in the table, so no id is added twice.
    for (const auto& s : strings)
        m.AddString(s.id, s.text);
}

}  // namespace vxkst_res
