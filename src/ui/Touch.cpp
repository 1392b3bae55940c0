#include "ui/Touch.h"

#include "ui/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view != nullptr ? view->convertPointFrom(point_, nullptr) : point_;
}

} // namespace ui
