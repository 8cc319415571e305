// The nibs of the shared views: "HeaderView", "HeaderBackView",
// "NavigationBackView", "SectionHeaderView", "SectionCollectionReusableView",
// "MenuSegmentView", "TimerView", "CategoryCollectionViewCell",
// "DeepLinkCollectionViewCell", "RoundCollectionViewCell", "NoDataView",
// "GuideView" and "PulseAnimationView", registered with kit's nib registry.
//
// The views register them themselves before their first load, so creating
// one always works; the app also calls this once at start-up. A nib already
// registered under one of these names (a test's stand-in) is left alone.
#pragma once

void registerSharedViewNibs();
