// SPDX-License-Identifier: MIT
#include "PanelContent.h"

#include "MakeLabel.h"
#include "Numbers.h"
#include "QtText.h"
#include "desktop/WorkArea.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace receiver_selector {
namespace {

// The direction of the document's own words: that of the first strong character of the heading's
// two texts and the button's caption, in that order, and the locale's where they have none (only
// digits and punctuation, say).
Qt::LayoutDirection layoutDirectionFor(const InitData& data)
{
    for (const std::string& text :
         {data.i18n_mediaSelectCastLabel, data.i18n_mediaSelectToLabel, data.i18n_castButtonTitle}) {
        for (const char32_t character : toQString(text).toUcs4()) {
            switch (QChar::direction(character)) {
            case QChar::DirL: return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL: return Qt::RightToLeft;
            default: break;
            }
        }
    }
    return QLocale().textDirection();
}

} // namespace

PanelContent::PanelContent(InitData initData, QWidget* window)
    : QWidget(window),
      model_(std::move(initData.receivers)),
      initData_(std::move(initData)),
      typeAhead_(model_.receivers())
{
    const InitData& document = initData_;

    mediaTypeBox_ = new QComboBox;
    // One item per media type, in the order of their values, even when two texts are equal, so
    // that an item's index is always the value of its media type.
    mediaTypeBox_->addItems({toQString(document.i18n_mediaTypeApp), toQString(document.i18n_mediaTypeTab),
                             toQString(document.i18n_mediaTypeScreen)});
    mediaTypeBox_->setCurrentIndex(static_cast<int>(rawValue(document.defaultMediaType)));
    mediaTypeBox_->installEventFilter(this);
    connect(mediaTypeBox_, &QComboBox::currentIndexChanged, this, &PanelContent::updateMediaTypeToolTip);

    QLabel* castLabel = makeLabel(document.i18n_mediaSelectCastLabel);
    QLabel* toLabel = makeLabel(document.i18n_mediaSelectToLabel);
    // A screen reader says what the pop-up chooses in the document's words: the two labels around
    // it label it ("Cast … to" makes "Cast to"). Screen readers on Linux take a pop-up's label from
    // that relation, and its name from the item shown; elsewhere the name is the two words.
    castLabel->setBuddy(mediaTypeBox_);
    toLabel->setBuddy(mediaTypeBox_);
    QStringList heading;
    for (const std::string& text : {document.i18n_mediaSelectCastLabel, document.i18n_mediaSelectToLabel}) {
        if (!text.empty())
            heading.append(toQString(text));
    }
    mediaTypeBox_->setAccessibleName(heading.join(u' '));

    // The list takes part of the side margins for the outline of a focused row; its rows, like the
    // heading line, still stand 8 in from the panel's sides.
    const int sides = numbers::edgeInset - numbers::focusOutlineMargin;
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(sides, numbers::edgeInset, sides, numbers::edgeInset);
    content->setSpacing(numbers::spacing);

    auto* headingLine = new QHBoxLayout;
    headingLine->setContentsMargins(numbers::focusOutlineMargin, 0, numbers::focusOutlineMargin, 0);
    headingLine->setSpacing(numbers::spacing);
    content->addLayout(headingLine);
    content->setAlignment(headingLine, Qt::AlignLeading);
    for (QWidget* word :
         {static_cast<QWidget*>(castLabel), static_cast<QWidget*>(mediaTypeBox_), static_cast<QWidget*>(toLabel)})
        headingLine->addWidget(word, 0, Qt::AlignVCenter);

    // Mirrored for a right-to-left language: the heading reads from the right, the buttons stand
    // on the left.
    setLayoutDirection(layoutDirectionFor(document));

    // Texts that do not fit widen the buttons to their caption and the panel to the heading and
    // buttons, up to the screen's width, and to names and addresses up to a share of it; past that
    // they are shortened. A live panel's later rows fit its width, so nothing aimed at moves.
    const int available = desktop::areaForWindows(screen()).width();
    const int captionWidth = ReceiverRow::castButtonWidthFor(document.i18n_castButtonTitle);
    const int restOfRow = numbers::panelWidth - numbers::castButtonWidth;
    const int forTexts = std::max(numbers::panelWidth, static_cast<int>(available * numbers::widestForReceivers));
    const int width =
        std::min(available, std::max({numbers::panelWidth, headingLine->sizeHint().width() + 2 * sides,
                                      restOfRow + captionWidth, widthForReceivers(captionWidth, forTexts)}));
    castButtonWidth_ = std::min(captionWidth, width - restOfRow);
    // Squeezed, the pop-up shortens its text like the labels beside it.
    mediaTypeBox_->setMinimumWidth(mediaTypeBox_->minimumSizeHint().width() -
                                   mediaTypeBox_->fontMetrics().horizontalAdvance(mediaTypeBox_->currentText()));

    // The rows scroll under the heading line, which stays in view. Only the rows that the first
    // screenful can show are made now; the others when they are scrolled to or reached. A live
    // panel has its list from the start, however empty, and a spinner where its rows will come.
    if (model_.size() > 0 || document.liveUpdates) {
        rowList_ = new widgets::LazyColumn(model_.size(), numbers::spacing, numbers::focusOutlineMargin);
        connect(rowList_, &widgets::LazyColumn::itemNeeded, this, &PanelContent::makeRow);
        content->addWidget(rowList_);
        rowList_->makeItemsWithin(desktop::areaForWindows(screen()).height());
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    }
    if (document.liveUpdates) {
        waitingSpinner_ = new widgets::Spinner(numbers::spinnerSide, numbers::spinnerSpokes, numbers::spinnerTurn);
        waitingSpinner_->setObjectName("waitingSpinner");
        content->addWidget(waitingSpinner_, 0, Qt::AlignHCenter);
        // Where the panel is taller than its rows so far, they stand at its top.
        content->addStretch();
        waitingSpinner_->startAnimation();
        showRowsOrWaiting();
    }
    setFixedWidth(width);
    if (rowList_ != nullptr) {
        // A scroll bar that comes beside the rows while the pointer rests on them widens the panel
        // by its own width, for as long as it stands there, so that no row moves sideways.
        connect(rowList_, &widgets::LazyColumn::barBesideChanged, this, [this, width](bool beside) {
            setFixedWidth(beside ? width + rowList_->verticalScrollBar()->sizeHint().width() : width);
        });
    }
    // The keyboard starts on the pop-up. A Wayland compositor sends keys before Qt 6 reports the
    // panel active (a round trip later), so keys find their row by QWidget::focusWidget(), the
    // panel's own, not QApplication's.
    mediaTypeBox_->setFocus(Qt::OtherFocusReason);
}

PanelContent::~PanelContent()
{
    // Taking the rows down moves the application's focus, and Qt tells of that before this object
    // is a QObject alone, which is when it would stop listening by itself: by then the rows it
    // would look at are half gone.
    disconnect(qApp, nullptr, this, nullptr);
}

namespace {

// Characters whose advances add up to no less than the width of a text of them: one glyph each,
// drawn one after the other, where kerning only narrows. Marks, joiners and surrogates combine
// with their neighbours, and scripts shaped in context (Arabic's joined letters, Indic clusters)
// can come out wider than their letters alone.
bool addsUp(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned: return false;
    default: break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana: return true;
    default: return false;
    }
}

// A text's width, cheaply where it cannot matter: a run of such characters is no wider than the
// sum of their advances, which are looked up rather than shaped, and only a text that could be
// wider than `atMost` is measured whole.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font) {}

    // The text's width where it could be more than `atLeast`, or `atLeast`.
    int widthBeyond(const QString& text, int atLeast)
    {
        int sum = 0;
        for (const QChar c : text) {
            // Each character's advance is asked for once, when a text first holds it.
            auto [known, added] = advances_.try_emplace(c.unicode(), 0);
            if (added)
                known->second = addsUp(c) ? metrics_.horizontalAdvance(c) : -1;
            if (known->second < 0)
                return std::max(atLeast, widgets::wholeTextWidth(text, metrics_));
            sum += known->second;
        }
        return sum <= atLeast ? atLeast : std::max(atLeast, widgets::wholeTextWidth(text, metrics_));
    }

private:
    QFontMetrics metrics_;
    // Each character's advance, or -1 for one that does not add up.
    std::unordered_map<char16_t, int> advances_;
};

QFont sizedFont(QFont font, double size)
{
    font.setPixelSize(qRound(size));
    return font;
}

} // namespace

int PanelContent::widthForReceivers(int castButtonWidth, int atMost) const
{
    // A row: its labels, the spacing before its button and the button, 8 in from either side.
    const int aroundText = 2 * numbers::edgeInset + numbers::spacing + castButtonWidth;
    TextWidths names(sizedFont(font(), numbers::nameFontSize));
    TextWidths addresses(sizedFont(font(), numbers::addressFontSize));
    // Only what is wider than the usual panel's room widens it.
    int widest = numbers::panelWidth - aroundText;
    for (const Receiver& receiver : model_.receivers()) {
        widest = names.widthBeyond(toQString(receiver.friendlyName), widest);
        widest = addresses.widthBeyond(toQString(addressText(receiver)), widest);
        if (aroundText + widest >= atMost)
            return atMost;
    }
    return aroundText + widest;
}

void PanelContent::showRowsOrWaiting()
{
    const bool empty = rowList_->count() == 0;
    rowList_->setHidden(empty);
    waitingSpinner_->setHidden(!empty);
}

std::vector<ReceiverRow*> PanelContent::rows() const
{
    std::vector<ReceiverRow*> rows;
    const std::size_t count = rowList_ != nullptr ? rowList_->count() : 0;
    rows.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
        rows.push_back(static_cast<ReceiverRow*>(rowList_->existingItem(index)));
    return rows;
}

ReceiverRow* PanelContent::rowAt(std::size_t index)
{
    // The column makes its items with makeRow.
    return static_cast<ReceiverRow*>(rowList_->item(index));
}

void PanelContent::makeRow(std::size_t index)
{
    auto* row = new ReceiverRow(model_.at(index), initData_, rowList_->widget());
    if (castButtonWidth_ != numbers::castButtonWidth)
        row->setCastButtonWidth(castButtonWidth_);
    connect(row, &ReceiverRow::castPressed, this, [this, row](const Receiver& receiver) {
        castRow_ = row;
        castTo(receiver);
    });
    row->castButton()->installEventFilter(this);
    if (cast_)
        row->setCastEnabled(false);
    rowList_->setItem(index, row);
}

std::optional<std::size_t> PanelContent::rowOf(const QWidget* widget) const
{
    return rowList_ != nullptr ? rowList_->indexOf(widget) : std::nullopt;
}

void PanelContent::focusChanged(QWidget* now)
{
    if (cast_ || updating_ || now == nullptr || !isAncestorOf(now))
        return;
    if (const std::optional<std::size_t> row = rowOf(now))
        rowList_->scrollToItem(*row);
}

bool PanelContent::focusNextPrevChild(bool next)
{
    // Without rows, the pop-up is all there is, and Qt's order serves.
    if (rowList_ == nullptr)
        return QWidget::focusNextPrevChild(next);
    // After a cast nothing takes the focus any more.
    if (cast_)
        return false;
    // Stops: 0 is the pop-up, 1 to N the rows.
    const std::size_t stops = rowList_->count() + 1;
    const std::optional<std::size_t> row = rowOf(focusWidget());
    const std::size_t current = row.has_value() ? *row + 1 : 0;
    const std::size_t following = next ? (current + 1) % stops : (current + stops - 1) % stops;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (following == 0)
        mediaTypeBox_->setFocus(reason);
    else
        focusRow(following - 1, reason);
    return true;
}

bool PanelContent::eventFilter(QObject* watched, QEvent* event)
{
    // A turn of the wheel over the pop-up is meant for the list, never for what is cast.
    if (event->type() == QEvent::Wheel && watched == mediaTypeBox_) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Resize && watched == mediaTypeBox_)
        updateMediaTypeToolTip();
    // Keys are looked at before the pop-up or a cast button takes them as its own.
    if (event->type() == QEvent::KeyPress && moveFocusFor(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PanelContent::moveFocusFor(const QKeyEvent& event)
{
    if (cast_ || rowList_ == nullptr || rowList_->count() == 0)
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    const std::optional<std::size_t> current = rowOf(focusWidget());
    const std::size_t last = rowList_->count() - 1;
    const std::size_t page = rowList_->itemsPerPage();
    if (modifiers == Qt::NoModifier) {
        switch (event.key()) {
        case Qt::Key_Home: focusRow(0); return true;
        case Qt::Key_End: focusRow(last); return true;
        case Qt::Key_PageUp: focusRow(current.has_value() && *current > page ? *current - page : 0); return true;
        case Qt::Key_PageDown:
            // From the pop-up, the first page counts as the page just above the list.
            focusRow(std::min(last, current.has_value() ? *current + page : page - 1));
            return true;
        default: break;
        }
    }

    // Printable keys are the start of a name. Space presses the focused button, unless it comes
    // in the middle of a name being typed ("West lobby"): typing never casts.
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (text == u" ") {
        const std::optional<std::size_t> found = typeAhead_.extend(text, now, current);
        if (found)
            focusRow(*found);
        return found.has_value();
    }
    if (const std::optional<std::size_t> found = typeAhead_.type(text, now, current))
        focusRow(*found);
    // A letter never reaches the pop-up, which would take it as the start of a media type.
    return true;
}

void PanelContent::updateMediaTypeToolTip()
{
    const bool shortened = mediaTypeBox_->width() < mediaTypeBox_->sizeHint().width();
    const QString text = mediaTypeBox_->currentText();
    mediaTypeBox_->setToolTip(shortened ? widgets::literalToolTip(text) : QString());
    // Without a description of its own, a screen reader would be given the tooltip, markup and all.
    mediaTypeBox_->setAccessibleDescription(shortened ? text : QString());
}

void PanelContent::focusRow(std::size_t index, Qt::FocusReason reason)
{
    rowAt(index)->castButton()->setFocus(reason);
}

void PanelContent::castTo(Receiver receiver)
{
    // Set first: a focused control that is disabled next asks for the focus order, which after a
    // cast moves nothing.
    cast_ = true;
    // What went wrong with the cast before is old news now.
    if (failedRow_ != nullptr)
        failedRow_->clearCastFailure();
    mediaTypeBox_->setEnabled(false);
    for (ReceiverRow* row : rows()) {
        if (row != nullptr)
            row->setCastEnabled(false);
    }
    // The pop-up always holds its three items with one of them current, so the index names a
    // media type; value() would stop the process were it ever otherwise.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    const MediaType mediaType = mediaTypeFromInteger(mediaTypeBox_->currentIndex()).value();
    emit selectionMade({.receiver = std::move(receiver), .mediaType = mediaType});
}

void PanelContent::updateReceivers(std::vector<Receiver> receivers)
{
    // The row being cast to stays while its cast runs.
    const std::optional<std::size_t> castAt = cast_ && castRow_ != nullptr ? rowOf(castRow_) : std::nullopt;
    // Asked before the change: the rows are still where they stood.
    const std::optional<std::size_t> focusedAt = rowOf(QApplication::focusWidget());
    const ReceiverModel::Change change = model_.update(std::move(receivers), castAt);

    // The focus of a row that goes passes to the row that takes its place, or the one before it.
    // (The row being cast to holds it while its cast runs, and stays.)
    const bool focusGoes = focusedAt && !change.nowAt[*focusedAt] && !cast_;

    updating_ = true;
    // Taken from the row before it goes, so that Qt does not pass it on by itself.
    if (focusGoes)
        QApplication::focusWidget()->clearFocus();
    rowList_->rearrange(change.previous);
    for (std::size_t i = 0; i < model_.size(); ++i) {
        if (auto* row = static_cast<ReceiverRow*>(rowList_->existingItem(i)); row != nullptr)
            row->setReceiver(model_.at(i));
    }
    rowList_->makeItemsWithin(desktop::areaForWindows(screen()).height());
    if (focusGoes && model_.size() == 0)
        mediaTypeBox_->setFocus(Qt::OtherFocusReason);
    else if (focusGoes)
        focusRow(std::min(*focusedAt, model_.size() - 1), Qt::OtherFocusReason);
    updating_ = false;
    showRowsOrWaiting();
}

bool PanelContent::castFailed(const std::string& text)
{
    if (!cast_)
        return false;
    cast_ = false;
    mediaTypeBox_->setEnabled(true);
    for (ReceiverRow* row : rows()) {
        if (row != nullptr)
            row->setCastEnabled(true);
    }
    failedRow_ = castRow_;
    castRow_ = nullptr;
    if (failedRow_ != nullptr) {
        failedRow_->showCastFailure(text);
        failedRow_->castButton()->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

} // namespace receiver_selector
