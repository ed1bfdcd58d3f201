// SPDX-License-Identifier: MIT
#include "ReceiverRow.h"

#include "MakeLabel.h"
#include "Numbers.h"
#include "QtText.h"
#include "widgets/ElidingLabel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QStyleOptionButton>

#include <algorithm>
#include <string_view>

namespace receiver_selector {
namespace {

// The text of a failed cast is an alert: a screen reader reads it out as soon as it shows.
class CastFailureAccessible : public QAccessibleWidget {
public:
    explicit CastFailureAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* castFailureAccessible(const QString&, QObject* object)
{
    if (object->objectName() == QLatin1String("castFailure")) {
        if (auto* label = qobject_cast<QLabel*>(object))
            return new CastFailureAccessible(label);
    }
    return nullptr;
}

// A button's caption marks its keyboard mnemonic with "&"; the document's caption is shown as
// written, so its own ampersands are doubled.
QString literalCaption(const QString& caption)
{
    QString escaped = caption;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return escaped;
}

// The width a push button asks for to show `caption` whole, its frame and margins included: what
// QPushButton::sizeHint gives for a button with no icon and no menu, worked out from the style
// without making one.
int wholeCaptionWidth(const QString& caption)
{
    const QString text = literalCaption(caption);
    QStyleOptionButton option;
    option.text = text;
    option.fontMetrics = QFontMetrics(QApplication::font("QPushButton"));
    option.palette = QApplication::palette("QPushButton");
    const QSize size = option.fontMetrics.size(Qt::TextShowMnemonic, text.isEmpty() ? QStringLiteral("XXXX") : text);
    option.rect = QRect(QPoint(), size);
    return QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, size).width();
}

// A host with a colon is an IPv6 literal (or looks like one) and would read as part of the port;
// one the document already gave in brackets, with none inside, stands as it is.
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

ReceiverRow::ReceiverRow(Receiver receiver, const InitData& initData, QWidget* parent)
    : QWidget(parent), receiver_(std::move(receiver))
{
    static const bool accessible = [] {
        QAccessible::installFactory(castFailureAccessible);
        return true;
    }();
    (void)accessible;

    // The name above the address, both at the leading edge.
    nameLabel_ = makeLabel(receiver_.friendlyName, numbers::nameFontSize);
    widgets::ElidingLabel* addressLabel = makeLabel(addressText(receiver_), numbers::addressFontSize, dimTextColor());
    // A long host is shortened in its middle, so that the port stays in view.
    addressLabel->setElideMode(Qt::ElideMiddle);
    addressLabel_ = addressLabel;
    labels_ = new QVBoxLayout;
    labels_->setContentsMargins(0, 0, 0, 0);
    labels_->setSpacing(numbers::nameAddressSpacing);
    labels_->addWidget(nameLabel_, 0, Qt::AlignLeading);
    labels_->addWidget(addressLabel_, 0, Qt::AlignLeading);

    const QString caption = toQString(initData.i18n_castButtonTitle);
    caption_ = caption;
    castButton_ = new QPushButton(literalCaption(caption));
    castButton_->setFixedWidth(numbers::castButtonWidth);
    // Return presses the focused button as Space does; no button is pressed by Return elsewhere.
    castButton_->setAutoDefault(true);
    connect(castButton_, &QPushButton::clicked, this, &ReceiverRow::onCast);
    showReceiver();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(numbers::spacing);
    row->addLayout(labels_);
    row->setAlignment(labels_, Qt::AlignVCenter);
    row->addWidget(castButton_, 0, Qt::AlignVCenter);
}

widgets::Spinner* ReceiverRow::spinner()
{
    // Made for the first cast only: a row that is never pressed has none.
    if (spinner_ == nullptr) {
        spinner_ = new widgets::Spinner(numbers::spinnerSide, numbers::spinnerSpokes, numbers::spinnerTurn);
        spinner_->setHidden(true);
        spinner_->setAccessibleName(toQString(receiver_.friendlyName));
        // Between the labels and the button, taking no room while it is hidden.
        static_cast<QHBoxLayout*>(layout())->insertWidget(1, spinner_, 0, Qt::AlignVCenter);
    }
    return spinner_;
}

void ReceiverRow::showReceiver()
{
    const QString name = toQString(receiver_.friendlyName);
    const QString address = toQString(addressText(receiver_));
    nameLabel_->setText(name);
    addressLabel_->setText(address);
    // Once it turns, the spinner tells a screen reader which receiver is being cast to.
    if (spinner_ != nullptr)
        spinner_->setAccessibleName(name);
    // A screen reader hears which receiver the button casts to, in the document's own words, and
    // why a cast to it failed, when one has.
    castButton_->setAccessibleName(name.isEmpty() ? caption_ : caption_ + u' ' + name);
    const bool failed = castFailure_ != nullptr && !castFailure_->isHidden();
    castButton_->setAccessibleDescription(failed ? castFailure_->text() + u'\n' + address : address);
    setAccessibleName(name);
    setAccessibleDescription(address);
}

void ReceiverRow::setReceiver(Receiver receiver)
{
    if (receiver == receiver_)
        return;
    receiver_ = std::move(receiver);
    showReceiver();
}

void ReceiverRow::showCastFailure(const std::string& text)
{
    if (spinner_ != nullptr) {
        spinner_->stopAnimation();
        spinner_->setHidden(true);
    }
    // Below the address; made for the first failure only, so that a row that never shows one has
    // nothing more than it always had.
    if (castFailure_ == nullptr) {
        castFailure_ = makeLabel({}, numbers::addressFontSize, castFailureColor());
        castFailure_->setObjectName("castFailure");
        // The host's reason whole, over as many lines as it takes up to a bound, the row growing
        // to hold it; past the bound the rest is in its tooltip.
        castFailure_->setWrapping(numbers::castFailureLines);
        castFailure_->setHidden(true);
        labels_->addWidget(castFailure_);
    }
    // Hidden and shown again, so that a second failure in the same row is read out as the first.
    castFailure_->setHidden(true);
    castFailure_->setText(toQString(text));
    castFailure_->setHidden(false);
    // Not centred while the reason shows: a layout given an alignment takes the labels' size hint,
    // made before they knew their width, rather than the height the wrapped reason needs there.
    layout()->setAlignment(labels_, Qt::Alignment());
    showReceiver();
    // Where the platform's screen readers take alerts as events rather than from what shows.
    QAccessibleEvent alert(castFailure_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ReceiverRow::clearCastFailure()
{
    if (castFailure_ == nullptr || castFailure_->isHidden())
        return;
    castFailure_->setHidden(true);
    castFailure_->clear();
    layout()->setAlignment(labels_, Qt::AlignVCenter);
    showReceiver();
}

int ReceiverRow::castButtonWidthFor(const std::string& caption)
{
    return std::max(numbers::castButtonWidth, wholeCaptionWidth(toQString(caption)));
}

void ReceiverRow::setCastButtonWidth(int width)
{
    castButton_->setFixedWidth(width);
    // The room the button's frame and margins leave its caption.
    const QFontMetrics metrics = castButton_->fontMetrics();
    const int captionWidth = metrics.size(0, caption_).width();
    const int room = width - (wholeCaptionWidth(caption_) - captionWidth);
    if (captionWidth <= room) {
        castButton_->setText(literalCaption(caption_));
        castButton_->setToolTip(QString());
        return;
    }
    QStringList lines = caption_.split(u'\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    castButton_->setText(literalCaption(lines.join(u'\n')));
    castButton_->setToolTip(widgets::literalToolTip(caption_));
}

void ReceiverRow::onCast()
{
    // The row takes the keyboard from its button, which is about to be disabled: the focus stays
    // with the receiver being cast to, and a screen reader says which one it is.
    setFocus(Qt::OtherFocusReason);
    emit castPressed(receiver_);
    spinner()->setHidden(false);
    spinner_->startAnimation();
}

} // namespace receiver_selector
