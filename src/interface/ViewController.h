// The panel's content: the media-type pop-up between its two labels, then a separator and a row
// per receiver. It reads the input document while its view loads and writes the selection when
// a row reports a cast.
#pragma once

#include "ReceiverView.h"
#include "ReceiverViewDelegate.h"
#include "platform/ViewController.h"
#include "records/InitData.h"

#include <QComboBox>

#include <optional>
#include <string>
#include <vector>

namespace selector {

class ViewController final : public platform::ViewController, public ReceiverViewDelegate {
public:
    // `arguments` is the argument vector as the process received it.
    explicit ViewController(std::vector<std::string> arguments);

    // Set once the view has loaded.
    const InitData& initData() const { return initData_.value(); }
    QComboBox* mediaTypePopUpButton() const { return mediaTypePopUpButton_; }
    const std::vector<ReceiverView*>& receiverViews() const { return receiverViews_; }

    void didCast(Receiver receiver) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    std::vector<std::string> arguments_;
    std::optional<InitData> initData_;
    QComboBox* mediaTypePopUpButton_ = nullptr;
    std::vector<ReceiverView*> receiverViews_;
};

} // namespace selector
