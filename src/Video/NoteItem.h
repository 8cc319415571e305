// NoteItem: a note a user could keep on a video. Nothing shows it yet.
#pragma once

#include <string>

struct NoteItem {
    std::string videoId;
    std::string videoTitle;
    std::string note;
    std::string addedDate;
    std::string offset = "0";
    long long priority = 1;
};
