#pragma once
// What the camera list shows of a camera, decided without a window: the
// string ids and texts of its columns, and the list's column order (the
// status column last). Any thread.

#include <string>
#include <vector>

namespace camera_columns {

constexpr int kColumnCount = 8;

// Column 4: the camera type's string id.
unsigned TypeStringId(int type);
// Column 5: the channel number after the channel word, from "1" for
// channel 0 (as the camera dialog shows it); "1" for a negative channel.
std::string ChannelNumber(int channel);
// Column 6: the stream's string id.
unsigned StreamStringId(int stream);
// The header's order: the status column (0) moves to the end.
std::vector<int> RotatedOrder(int columns = kColumnCount);

}  // namespace camera_columns
