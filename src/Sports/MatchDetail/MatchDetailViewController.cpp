#include "Sports/MatchDetail/MatchDetailViewController.h"

#include "kit/ui/Nib.h"

void MatchDetailViewController::registerScene()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<MatchDetailViewController>(); });
}

std::shared_ptr<MatchDetailViewController> MatchDetailViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        registerScene();
    return kit::Nib::instantiateController<MatchDetailViewController>(nibName);
}

MatchDetailViewController::MatchDetailViewController() = default;
MatchDetailViewController::~MatchDetailViewController() = default;

void MatchDetailViewController::loadView() { kit::ViewController::loadView(); }
void MatchDetailViewController::viewDidLoad() { }
void MatchDetailViewController::viewDidAppear(bool) { }
void MatchDetailViewController::setupPages() { }
void MatchDetailViewController::loadRelatedVideos() { }
std::string MatchDetailViewController::relatedVideoKeyword(const Match&) { return {}; }
std::optional<std::string> MatchDetailViewController::pageAddress(const PlaylistItem&, const Match&) { return {}; }
int MatchDetailViewController::pageIndex(double, double) { return 0; }
kit::Rect MatchDetailViewController::pageFrame(int, double, double) { return {}; }
double MatchDetailViewController::pageHeight() { return 0; }
void MatchDetailViewController::didTappedOnBack() { }
void MatchDetailViewController::didTappedOnNotiWithButton(kit::Button&) { }
void MatchDetailViewController::didTappedSearchVideoWithKeyword(const std::string&) { }
void MatchDetailViewController::didTappedPredictScore() { }
void MatchDetailViewController::didTappedShareScore() { }
void MatchDetailViewController::didSelectedTabbarViewWithIdx(int) { }
void MatchDetailViewController::scrollViewDidEndDecelerating(kit::ScrollView&) { }
int MatchDetailViewController::numberOfSections(kit::TableView&) { return 1; }
int MatchDetailViewController::numberOfRows(kit::TableView&, int) { return 0; }
std::shared_ptr<kit::TableViewCell> MatchDetailViewController::cellForRow(kit::TableView&, kit::IndexPath) { return nullptr; }
std::optional<double> MatchDetailViewController::heightForRow(kit::TableView&, kit::IndexPath) { return {}; }
std::optional<double> MatchDetailViewController::heightForHeader(kit::TableView&, int) { return {}; }
std::optional<double> MatchDetailViewController::heightForFooter(kit::TableView&, int) { return {}; }
void MatchDetailViewController::didSelectRow(kit::TableView&, kit::IndexPath) { }
