/*
 * Builds and fills one row of sound search results. loadNib creates the parts and wires the play
 * button, configure stores the sound and shows it, and a tap passes that stored sound to the
 * delegate.
 */
#include "Sounds/SoundViewCell.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"

namespace {
constexpr double soundCellInset = 5;
constexpr double soundButtonSide = 40;
} // namespace

SoundViewCell::SoundViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

std::shared_ptr<kit::View> SoundViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<SoundViewCell>();
    // The row lies on the search list's own colour, as the other result rows do.
    cell->setBackgroundColor(kit::Color::clear());
    auto play = kit::Button::make();
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Semibold", 15));
    auto subtitle = std::make_shared<kit::Label>();
    subtitle->setFont(appFont("-Regular", 12));
    subtitle->setTextColor(kit::Color::gray());
    auto download = kit::Button::make();
    auto thumb = std::make_shared<kit::ImageView>();
    auto& content = *cell->contentView();
    // The cell holds its parts only weakly, so the content view must own them or they would vanish
    // when this function returns.
    for (const std::shared_ptr<kit::View>& view : std::initializer_list<std::shared_ptr<kit::View>> { play, title,
             subtitle, download, thumb })
        content.addSubview(view);
    cell->btnPlay = play;
    cell->lblTitle = title;
    cell->lblSubtitle = subtitle;
    cell->btnDownload = download;
    cell->imgThumb = thumb;
    // The button lives inside the cell, so a strong reference to the cell here would form a cycle
    // and keep both alive.
    play->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(cell, [](SoundViewCell& self, kit::Control&) { self.btnPlay_Clicked(); }));
    return cell;
}

void SoundViewCell::configure(const RadioItem& sound)
{
    // The copy is kept for the play button, which has no other way to know its sound.
    currentChannel = sound;
    if (auto title = lblTitle.lock()) {
        title->setText(sound.channelName);
        // Without a theme colour the title keeps the colour it already has.
        if (auto color = CMSConfig::settings().themeStyle.textColor)
            title->setTextColor(*color);
    }
    if (auto subtitle = lblSubtitle.lock())
        subtitle->setText(sound.type + ", " + sound.frequency);
    if (auto play = btnPlay.lock())
        play->setImage(kit::namedImage("lowVol"));
}

void SoundViewCell::btnPlay_Clicked()
{
    // A row that was never configured has no sound to play, so the tap is ignored.
    if (!currentChannel)
        return;
    if (auto owner = delegate.lock())
        owner->didSelectedPlayWithRadioItem(*currentChannel);
}

void SoundViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    const double middle = area.height() / 2;
    if (auto play = btnPlay.lock())
        play->setFrame({ soundCellInset, middle - soundButtonSide / 2, soundButtonSide, soundButtonSide });
    // Text fills the space between the two buttons: at a width of 320, x is 50, right is 275 and
    // the text is 220 wide, with the name ending at the middle line where the subtitle starts.
    const double x = 2 * soundCellInset + soundButtonSide;
    const double right = area.width() - soundCellInset - soundButtonSide;
    if (auto download = btnDownload.lock())
        download->setFrame({ right, middle - soundButtonSide / 2, soundButtonSide, soundButtonSide });
    if (auto title = lblTitle.lock())
        title->setFrame({ x, middle - 20, right - x - soundCellInset, 20 });
    if (auto subtitle = lblSubtitle.lock())
        subtitle->setFrame({ x, middle, right - x - soundCellInset, 18 });
}
