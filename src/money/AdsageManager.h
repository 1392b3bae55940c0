#pragma once

// The Adsage network: kept with its calls, which do nothing; no wall reaches it.
class AdsageManager {
  public:
    static AdsageManager& getInstance() {
        static AdsageManager manager;
        return manager;
    }
    void enterWall() {}
    void purcharse() {}
};
