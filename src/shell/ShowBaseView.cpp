#include "shell/ShowBaseView.h"

#include "shell/QYGlobal.h"

void ShowBaseView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::black().withAlpha(0.4));
}

bool ShowBaseView::prefersEnglish() {
    return QYGlobal::objectForKeyInUserDefaults("AppleLanguages").at(0).stringValue() == "en";
}
