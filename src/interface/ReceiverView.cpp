// SPDX-License-Identifier: MIT
#include "receiver-selector/interface/ReceiverView.h"

#include "QtText.h"
#include "receiver-selector/interface/MakeLabel.h"
#include "receiver-selector/platform/Appearance.h"
#include "receiver-selector/platform/TruncatingLabel.h"

#include <algorithm>

namespace selector {
namespace {

constexpr double nameFontSize = 14.0;

// A button's caption marks its keyboard mnemonic with "&"; the document's caption is shown as
// written, so its own ampersands are doubled.
QString literalCaption(const QString& caption)
{
    QString escaped = caption;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return escaped;
}

} // namespace

std::string addressText(const Receiver& receiver)
{
    return receiver.host + ':' + std::to_string(receiver.port);
}

ReceiverView::ReceiverView(Receiver receiver, const InitData& initData, QWidget* parent)
    : platform::StackView({}, parent),
      receiver_(std::move(receiver)),
      castButton_(new QPushButton),
      castingSpinner_(new platform::Spinner)
{
    setObjectName("receiverView");
    const std::string address = addressText(receiver_);

    QLabel* nameLabel = makeLabel(receiver_.friendlyName, nameFontSize);
    nameLabel->setObjectName("nameLabel");
    platform::TruncatingLabel* addressLabel =
        makeLabel(address, platform::smallSystemFontSize, platform::secondaryLabelColor());
    addressLabel->setObjectName("addressLabel");
    // A long host is shortened in its middle, so that the port stays in view.
    addressLabel->setElideMode(Qt::ElideMiddle);
    auto* labelStack = new platform::StackView({nameLabel, addressLabel});
    labelStack->setObjectName("labelStack");
    labelStack->setAlignment(Alignment::leading);
    labelStack->setOrientation(Qt::Vertical);
    labelStack->setSpacing(4.0);

    const QString caption = toQString(initData.i18n_castButtonTitle);
    caption_ = caption;
    castButton_->setObjectName("castButton");
    castButton_->setText(literalCaption(caption));
    castButton_->setFixedWidth(standardCastButtonWidth);
    // Return presses the focused button as Space does; no button is pressed by Return elsewhere.
    castButton_->setAutoDefault(true);
    // A screen reader hears which receiver the button casts to, in the document's own words.
    const QString name = toQString(receiver_.friendlyName);
    castButton_->setAccessibleName(name.isEmpty() ? caption : caption + u' ' + name);
    castButton_->setAccessibleDescription(toQString(address));
    connect(castButton_, &QPushButton::clicked, this, &ReceiverView::onCast);

    castingSpinner_->setObjectName("castingSpinner");
    castingSpinner_->setHidden(true);
    // Once it turns, the spinner tells a screen reader which receiver is being cast to.
    castingSpinner_->setAccessibleName(name);
    setAccessibleName(name);
    setAccessibleDescription(toQString(address));

    addArrangedSubview(labelStack);
    addArrangedSubview(castingSpinner_);
    addArrangedSubview(castButton_);
    setDistribution(Distribution::fill);

    // The row spans the width of the stack that holds it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int ReceiverView::castButtonWidthFor(const std::string& caption)
{
    QPushButton measure;
    measure.setText(literalCaption(toQString(caption)));
    return std::max(standardCastButtonWidth, measure.sizeHint().width());
}

void ReceiverView::setCastButtonWidth(int width)
{
    castButton_->setFixedWidth(width);
    // The room the button's frame and margins leave its caption.
    const QFontMetrics metrics = castButton_->fontMetrics();
    QPushButton measure;
    measure.setText(literalCaption(caption_));
    const int room = width - (measure.sizeHint().width() - metrics.size(0, caption_).width());
    if (metrics.size(0, caption_).width() <= room) {
        castButton_->setText(literalCaption(caption_));
        castButton_->setToolTip(QString());
        return;
    }
    QStringList lines = caption_.split(u'\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    castButton_->setText(literalCaption(lines.join(u'\n')));
    castButton_->setToolTip(caption_);
}

void ReceiverView::onCast()
{
    // The row takes the keyboard from its button, which is about to be disabled: the focus stays
    // with the receiver being cast to, and a screen reader says which one it is.
    setFocus(Qt::OtherFocusReason);
    if (receiverViewDelegate_ != nullptr)
        receiverViewDelegate_->didCast(receiver_);
    castingSpinner_->setHidden(false);
    castingSpinner_->startAnimation();
}

} // namespace selector
