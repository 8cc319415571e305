// DPArrowMenuViewModel: one row of the arrow menu. The menu reads the title
// and the image name; `type` is a tag for the caller and is never read by
// the menu, which reports a choice by the row's index alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DPArrowMenuViewModel {
public:
    DPArrowMenuViewModel() = default;
    DPArrowMenuViewModel(std::optional<std::string> title, std::optional<std::string> imageName,
        std::optional<std::string> type)
        : title(std::move(title))
        , imageName(std::move(imageName))
        , type(std::move(type))
    {
    }

    std::optional<std::string> title;
    // An image of the app bundle.
    std::optional<std::string> imageName;
    std::optional<std::string> type;
};

using DPArrowMenuViewModels = std::vector<std::shared_ptr<DPArrowMenuViewModel>>;
