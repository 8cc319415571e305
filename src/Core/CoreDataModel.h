// CoreDataModel: the access object for local playlists and bookmarks,
// playlist and recent videos, favourite videos, search history, saved
// frames, downloaded-audio records and score guesses.
//
// Screens call it directly on the main thread (checked); each operation works on the
// app delegate's view context at the moment of the call and saves at once.
// No failure reaches the caller: a failed fetch or save is logged as one
// analytics action ("coredata-add-error", "coredata-update-error",
// "coredata-remove-error", "coredata-load-error", "coredata-error",
// "coredata-record-add-error", "coredata-load-quiz-summary-error") and the
// operation gives its empty result (an empty list, no record, false or 0).
// A failed save is rolled back, so a later save never writes it.
//
// Updates change the first row found and save only when there is one;
// removals delete the first exact match and save either way. Lists sort by
// their date, newest first. Playlist writers set the app delegate's
// isShouldReloadLocaPlaylist and isShouldReloadLibraryVideo after a change.
#pragma once

#include "Core/AudioRecordItem.h"
#include "Core/GuessMatchItem.h"
#include "Core/MediaItem.h"
#include "Core/PhotoItem.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/RecentVideoItem.h"
#include "Core/VideoItem.h"
#include "Core/VideoLocalKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CoreDataModel {
public:
    static CoreDataModel& shared();

    const std::string guessScoreTable = "PredictScore";
    const std::string videoTableName = "VideoLocalItem";
    const std::string photoTableName = "PhotoEntity";
    const std::string keywordTableName = "SearchHistory";
    const std::string audioRecordTableName = "AudioRecordItem";
    const std::string playlistTableName = "PlaylistEntity";
    const std::string videoEntityTableName = "VideoItemEntity";

    // Score guesses. A save adds a row without looking for an earlier
    // guess; an update changes the newest row of the match. Both tell
    // whether the store took the guess (an update without a row did not).
    bool saveGuessMatchItem(const GuessMatchItem& item);
    bool updateGuessMatchItem(const GuessMatchItem& item);
    std::optional<GuessMatchItem> loadGuessMatchItem(const std::string& matchId);

    // Playlist and recent videos. The item's playlistID names the playlist;
    // a video already in it is left as it is.
    void addVideoToPlaylist(const VideoItem& item);
    std::vector<VideoItem> loadVideoItems(std::optional<std::size_t> limit = std::nullopt);
    // Videos of type "lcplaylist".
    std::vector<VideoItem> loadLocalPlaylistVideos(std::optional<std::size_t> limit = std::nullopt);
    // Videos of type "recent".
    std::vector<VideoItem> loadRecentVideos(std::optional<std::size_t> limit = std::nullopt);
    // The items carry `playlistID` as their playlist.
    std::vector<VideoItem> loadPlaylistVideos(const std::string& playlistID);
    void removeVideoFromPlaylist(const std::string& playlistID, const std::string& videoId);
    // Deletes all of the playlist's videos in the store at once.
    void removeAllVideosOfPlaylist(const std::string& playlistID);
    // Moves the video to the top of its list.
    void touchPlaylistVideo(const std::string& videoId, const std::string& playlistID);
    std::size_t countPlaylistVideos(const std::string& playlistID);
    bool isVideoInPlaylist(const std::string& videoId, const std::string& playlistID);
    // Adds the video to the recent list `playlistID`, or moves it to the top.
    void addRecentVideo(const VideoItem& item, const std::string& playlistID);

    // Favourite videos.
    void addFavouriteVideo(const RecentVideoItem& item, VideoLocalKind kind);
    void removeFavouriteVideo(const std::string& videoId, VideoLocalKind kind);
    // VideoLocalKind::none lists every kind.
    std::vector<VideoItem> loadFavouriteVideos(VideoLocalKind kind);
    // VideoLocalKind::none matches only rows whose kind is the blank.
    bool isFavouriteVideo(const std::string& videoId, VideoLocalKind kind);

    // Search history: one row per keyword; the five newest are listed.
    void saveSearchKeyword(const std::string& keyword);
    void touchSearchKeyword(const std::string& keyword);
    std::vector<std::string> loadSearchKeywords();
    bool isSearchKeywordSaved(const std::string& keyword);
    void removeSearchKeyword(const std::string& keyword);

    // Saved frames (written, never read back).
    void savePhoto(const PhotoItem& item);

    // Downloaded-audio records, read back as radio items.
    void addAudioRecordItem(const AudioRecordItem& item);
    // Finds the record by the item's mediaId; with key "title" it takes the
    // item's title. Either way its date becomes now.
    void renameAudioRecordItem(const MediaItem& item, const std::string& key);
    void removeAudioRecordItem(const std::string& recordId);
    // A default radio item when there is no such record.
    RadioItem loadAudioRecordItem(const std::string& recordId);
    std::vector<RadioItem> loadAudioRecordItems();

    // Local playlists and bookmarks.
    // Rows of type "playlist".
    std::vector<PlaylistItem> loadPlaylists(std::optional<std::size_t> limit = std::nullopt);
    void addPlaylist(const PlaylistItem& item);
    void renamePlaylist(const PlaylistItem& item);
    // Without an icon the row is saved unchanged.
    void updatePlaylistIcon(const std::string& key, const std::optional<std::string>& icon);
    // Every row, with its note.
    std::vector<PlaylistItem> loadAllPlaylists();
    void removePlaylist(const std::string& key);

private:
    std::vector<VideoItem> loadVideoItemsOfType(const std::optional<std::string>& videoType, std::optional<std::size_t> limit);
    std::vector<PlaylistItem> loadPlaylistRows(const std::optional<std::string>& type, std::optional<std::size_t> limit, bool withNote);
};
