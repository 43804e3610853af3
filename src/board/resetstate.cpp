// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/resetstate.h"

#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "common/vortanerror.h"

ResetState::ResetState(SerialPort& port, QObject* parent) : QObject(parent), m_port(port) {}

void ResetState::Set(bool released) {
    // Setting the state it already has emits nothing, so followers of Changed see only real
    // changes.
    if (released == m_released) return;
    m_released = released;
    emit Changed(released);
}

void ResetState::Release() {
    // The busy test comes before Set, so a refusal leaves the state and Changed untouched. A
    // failure later inside ResetControl::Release still leaves the state released.
    if (ResetControl::BusyElsewhere(m_port))
        throw VortanError(SerialPort::BusyMessage(m_port.Owner()));
    Set(true);
    ResetControl::Release(m_port);
}

void ResetState::Hold(bool purge) {
    Set(false);
    ResetControl::Hold(m_port, purge);
}

void ResetState::Pulse() {
    ResetControl::Pulse(m_port);
}
