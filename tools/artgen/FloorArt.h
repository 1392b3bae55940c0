#pragma once

#include "Colour.h"
#include "DataTables.h"
#include "ImageWriter.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

// The floors of the tower: one picture per floor kind ("%d_f.png"), each in
// its own colour and furnished after its kind, the warehouse cars, and the
// pieces around a floor (side wall, number plate, elevator glass, status
// strips, elevator car).
class FloorArt {
  public:
    // The kinds of the floor table; none: the built-in house and shop ranges.
    FloorArt(ImageWriter& writer, const std::optional<std::vector<DataTables::FloorKind>>& tableKinds);

    void writeAll();

    // The wall colour of each kind drawn, every one different.
    const std::map<int, Colour>& colours() const { return colours_; }

  private:
    enum class Category { Hall, Rough, Building, Warehouse, House, Shop, Default };

    static Category categoryOf(int sysId);
    Colour assignColour(int sysId);
    void floor(int sysId);
    void car(int sysId, const Colour& colour);
    void parts();

    ImageWriter& writer_;
    std::set<int> kinds_;
    std::map<int, Colour> colours_;
    std::set<std::tuple<int, int, int>> used_;
};
