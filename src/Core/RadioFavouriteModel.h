// RadioFavouriteModel: the declaration of the app's one object store,
// "RadioFavouriteModel", with its eleven entities.
//
// Every row of user data (local playlists, playlist and recent videos,
// favourites, search history, saved frames, downloaded audio, score guesses,
// media playlists and items, radio favourites and history) lives in one of
// these entities. Rows refer to each other by text keys only; there are no
// relationships. Text and date attributes are optional (absent reads back as
// nullopt); integer attributes default to 0. Every list the access objects
// read has an index over its filter then its date, so the newest rows come
// straight off the index; no index is the head of another one.
#pragma once

#include "kit/data/ObjectModel.h"

namespace RadioFavouriteModel {

inline constexpr const char* name = "RadioFavouriteModel";

// Entity names.
inline constexpr const char* audioRecordItem = "AudioRecordItem";
inline constexpr const char* history = "History";
inline constexpr const char* mediaItemEntity = "MediaItemEntity";
inline constexpr const char* mediaPlaylistEntity = "MediaPlaylistEntity";
inline constexpr const char* photoEntity = "PhotoEntity";
inline constexpr const char* playlistEntity = "PlaylistEntity";
inline constexpr const char* predictScore = "PredictScore";
inline constexpr const char* radioFavourite = "RadioFavourite";
inline constexpr const char* searchHistory = "SearchHistory";
inline constexpr const char* videoItemEntity = "VideoItemEntity";
inline constexpr const char* videoLocalItem = "VideoLocalItem";

// The model with all eleven entities.
kit::ObjectModel model();

} // namespace RadioFavouriteModel
