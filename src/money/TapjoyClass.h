#pragma once

// The Tapjoy connection, started once at launch and used for nothing else.
class TapjoyClass {
  public:
    static void connect();
    // Its success and failure notices (nothing to do on either).
    static void tjcConnectSuccess() {}
    static void tjcConnectFail() {}
};
