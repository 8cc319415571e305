// PictureNameScan: the bundle picture names that source files ask for, read
// from the sources themselves.
//
// A name is asked for when a string literal reaches the bundle picture
// lookup (kit::namedImage, kit::namedImageExists): written into the call,
// or reaching it through a variable, a member or a parameter on the way. The
// scan follows those ways until nothing new turns up:
// - the value part of a lookup's argument (the branches of a ?:, not its
//   condition) gives its literals, and the variables and members it reads;
// - a variable read there gives the literals assigned to it or that
//   initialise it (in the files of its class, a plain name; anywhere, a
//   member reached through ".", "->" or "::");
// - a function or constructor with a parameter of a followed name passes
//   on what its callers hand it there: the menu row's picture of
//   DPArrowMenuViewModel, and any helper that builds rows with it, count.
// Comments are skipped, so prose naming a picture does not count; so are
// what other functions are given on the way (a title, a font) and a name
// put together from pieces with "+". Fields that the data files fill (a
// list item's "icon" and "note") are not followed: the data check reads
// those files. Text, not C++: what a function returns, or a name built at
// run time, is not seen.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

struct PictureNameScan {
    // Source text by file path (".h" and ".cpp"; a class's pair counts as one
    // place for its plain names).
    std::map<std::filesystem::path, std::string> sources;
    // Names of members and variables not followed.
    std::set<std::string> notFollowed = { "icon", "note" };

    // Every literal that reaches the lookup.
    std::set<std::string> askedNames() const;

    // Reads every ".h" and ".cpp" under `folder`.
    static PictureNameScan ofFolder(const std::filesystem::path& folder);
};
