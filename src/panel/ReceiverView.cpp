// SPDX-License-Identifier: MIT
#include "receiver-selector/panel/ReceiverView.h"

#include "QtText.h"
#include "receiver-selector/panel/MakeLabel.h"
#include "receiver-selector/panel/Numbers.h"
#include "receiver-selector/platform/TruncatingLabel.h"

#include <QBoxLayout>

#include <algorithm>
#include <string_view>

namespace selector {
namespace {

// A button's caption marks its keyboard mnemonic with "&"; the document's caption is shown as
// written, so its own ampersands are doubled.
QString literalCaption(const QString& caption)
{
    QString escaped = caption;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return escaped;
}

// No host name and no IPv4 address has a colon in it: a host that does is an IPv6 literal (or
// something nobody could tell from one), and next to the port's own colon it would read as part of
// the port. A host that the document already gave in brackets, with none inside, is taken as it
// stands.
bool needsBrackets(std::string_view host)
{
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']' &&
                           host.substr(1, host.size() - 2).find_first_of("[]") == std::string_view::npos;
    return !bracketed && host.find(':') != std::string_view::npos;
}

} // namespace

std::string addressText(const Receiver& receiver)
{
    const std::string port = std::to_string(receiver.port);
    if (needsBrackets(receiver.host))
        return '[' + receiver.host + "]:" + port;
    return receiver.host + ':' + port;
}

ReceiverView::ReceiverView(Receiver receiver, const InitData& initData, QWidget* parent)
    : QWidget(parent), receiver_(std::move(receiver))
{
    const std::string address = addressText(receiver_);
    const QString name = toQString(receiver_.friendlyName);

    // The name above the address, both at the leading edge.
    platform::TruncatingLabel* nameLabel = makeLabel(receiver_.friendlyName, numbers::nameFontSize);
    platform::TruncatingLabel* addressLabel = makeLabel(address, numbers::addressFontSize, secondaryLabelColor());
    // A long host is shortened in its middle, so that the port stays in view.
    addressLabel->setElideMode(Qt::ElideMiddle);
    auto* labels = new QVBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(numbers::nameAddressSpacing);
    labels->addWidget(nameLabel, 0, Qt::AlignLeading);
    labels->addWidget(addressLabel, 0, Qt::AlignLeading);

    // Between the labels and the button, hidden and taking no room until a cast.
    castingSpinner_ = new platform::Spinner(numbers::spinnerSide, numbers::spinnerSpokes, numbers::spinnerTurn);
    castingSpinner_->setHidden(true);
    // Once it turns, the spinner tells a screen reader which receiver is being cast to.
    castingSpinner_->setAccessibleName(name);

    const QString caption = toQString(initData.i18n_castButtonTitle);
    caption_ = caption;
    castButton_ = new QPushButton(literalCaption(caption));
    castButton_->setFixedWidth(numbers::castButtonWidth);
    // Return presses the focused button as Space does; no button is pressed by Return elsewhere.
    castButton_->setAutoDefault(true);
    // A screen reader hears which receiver the button casts to, in the document's own words.
    castButton_->setAccessibleName(name.isEmpty() ? caption : caption + u' ' + name);
    castButton_->setAccessibleDescription(toQString(address));
    connect(castButton_, &QPushButton::clicked, this, &ReceiverView::onCast);

    setAccessibleName(name);
    setAccessibleDescription(toQString(address));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(numbers::spacing);
    row->addLayout(labels);
    row->setAlignment(labels, Qt::AlignVCenter);
    row->addWidget(castingSpinner_, 0, Qt::AlignVCenter);
    row->addWidget(castButton_, 0, Qt::AlignVCenter);
}

int ReceiverView::castButtonWidthFor(const std::string& caption)
{
    QPushButton measure;
    measure.setText(literalCaption(toQString(caption)));
    return std::max(numbers::castButtonWidth, measure.sizeHint().width());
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
    castButton_->setToolTip(platform::literalToolTip(caption_));
}

void ReceiverView::onCast()
{
    // The row takes the keyboard from its button, which is about to be disabled: the focus stays
    // with the receiver being cast to, and a screen reader says which one it is.
    setFocus(Qt::OtherFocusReason);
    emit castPressed(receiver_);
    castingSpinner_->setHidden(false);
    castingSpinner_->startAnimation();
}

} // namespace selector
