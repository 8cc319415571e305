// The delegates of the two ad holders beside the window banner: told when
// an ad arrived or failed, and when the user tapped it (the app is about to
// be left). Both are held non-owning.
#pragma once

class NativeAdViewDelegate {
public:
    virtual ~NativeAdViewDelegate() = default;
    virtual void didLoadedAdWithIsSuccess(bool isSuccess) = 0;
    virtual void didClickedAd() = 0;
};

class SmartBannerAdViewDelegate {
public:
    virtual ~SmartBannerAdViewDelegate() = default;
    virtual void didLoadedAdWithIsSuccess(bool isSuccess) = 0;
    virtual void didClickedAd() = 0;
};
