/*
 * Builds the panel's widgets from the input document and turns a press in one row into the written
 * selection. loadView supplies a bare root view, viewDidLoad stores the document and fills that
 * root, and viewDidAppear reads the stored document again for the title. Rows report back through
 * didCast, which reads the pop-up at that moment, so the media type written is the one showing
 * when the button was pressed.
 */
#include "ViewController.h"

#include "MakeLabel.h"
#include "QtText.h"
#include "exchange/InputAcquisition.h"
#include "exchange/SelectionOutput.h"
#include "platform/StackView.h"
#include "platform/VisualEffectView.h"
#include "records/ReceiverSelection.h"

#include <QFrame>
#include <QVBoxLayout>

namespace selector {
namespace {

constexpr int panelWidth = 350;
constexpr int edgeInset = 8;

QFrame* makeSeparator()
{
    auto* separator = new QFrame;
    separator->setObjectName("separator");
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return separator;
}

} // namespace

ViewController::ViewController(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

void ViewController::loadView()
{
    auto* root = new platform::VisualEffectView;
    root->setObjectName("rootView");
    setView(root);
}

void ViewController::viewDidLoad()
{
    // Stored before any widget is built, since initData() throws std::bad_optional_access while
    // the optional is empty.
    initData_ = acquireInitData(arguments_);
    const InitData& data = *initData_;

    auto* mainStack = new platform::StackView;
    mainStack->setObjectName("mainStack");
    mainStack->setOrientation(Qt::Vertical);
    mainStack->setAlignment(platform::StackView::Alignment::leading);
    mainStack->setEdgeInsets(QMargins(edgeInset, edgeInset, edgeInset, edgeInset));

    mediaTypePopUpButton_ = new QComboBox;
    mediaTypePopUpButton_->setObjectName("mediaTypePopUpButton");
    // One item per media type, in the order of their values, even when two texts are equal, so
    // that an item's index is always the value of its media type.
    mediaTypePopUpButton_->addItems({toQString(data.i18n_mediaTypeApp()), toQString(data.i18n_mediaTypeTab()),
                                     toQString(data.i18n_mediaTypeScreen())});
    // A default whose raw value is 2 selects the third item, the screen text; didCast converts the
    // index back the same way.
    mediaTypePopUpButton_->setCurrentIndex(static_cast<int>(rawValue(data.defaultMediaType())));

    QLabel* castLabel = makeLabel(data.i18n_mediaSelectCastLabel());
    castLabel->setObjectName("castLabel");
    QLabel* toLabel = makeLabel(data.i18n_mediaSelectToLabel());
    toLabel->setObjectName("toLabel");
    auto* headingRow = new platform::StackView({castLabel, mediaTypePopUpButton_, toLabel});
    headingRow->setObjectName("headingRow");
    mainStack->addArrangedSubview(headingRow);

    receiverViews_.reserve(data.receivers().size());
    for (const Receiver& receiver : data.receivers()) {
        QFrame* separator = makeSeparator();
        auto* row = new ReceiverView(receiver, data);
        // Without a delegate, the row's onCast would still turn its spinner but no selection would
        // be written.
        row->setReceiverViewDelegate(this);
        receiverViews_.push_back(row);
        mainStack->addArrangedSubview(separator);
        mainStack->addArrangedSubview(row);
    }

    QWidget* root = view();
    auto* rootLayout = new QVBoxLayout(root);
    // With no margins here, only the stack's insets count: 350 less 8 on either side leaves 334
    // pixels for the rows.
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(mainStack);
    root->setFixedWidth(panelWidth);
}

void ViewController::viewDidAppear()
{
    // window() gives the enclosing panel only once the view has been placed in it, so the title
    // waits until now.
    view()->window()->setWindowTitle(toQString(initData().i18n_extensionName()));
}

void ViewController::didCast(Receiver receiver)
{
    // Disabled before the selection is written, so that no second press can follow; disabling a
    // row disables its button too.
    mediaTypePopUpButton_->setEnabled(false);
    for (ReceiverView* row : receiverViews_)
        row->setEnabled(false);
    // The pop-up always holds its three items with one of them current, so the index names a
    // media type; value() would stop the process were it ever otherwise.
    const MediaType mediaType = mediaTypeFromInteger(mediaTypePopUpButton_->currentIndex()).value();
    writeSelection(ReceiverSelection(std::move(receiver), mediaType));
}

} // namespace selector
