#pragma once

// The proxy through which the program's web clients reach the internet.

#include <QString>

struct TProxyData {
    QString Nom;         // host name of the proxy server
    QString Adresse;     // value of the Proxy-Connection header sent to it
    QString Port;        // its port, as typed
    QString Utilisateur; // user name, when the proxy asks for one
    QString Password;
};
