// The server connection: what the program uses to talk to its servers.
//
//   packet.h             the packet layout, header check, NET_ commands, allocation, framing
//   outgoing_packet.h    a request packet built from its command and body
//   packet_fields.h      a received packet's fields read by offset, never past its length
//   packet_reassembler.h cutting packets out of a received byte stream (no socket needed)
//   network.h            CNetwork: a TCP connection with send and receive queues of packets
//   network_client.h     CNetworkClient `theNetworkClient`: login, pings, the lobby wait, and
//                        the send operation of every window
//   list_client.h        CNetworkISClient: one query of the list server
//   login_request.h      LoginRecord and the login request built from it
//   notify_post.h        the status values posted to the notify windows
//
// A server end can use packet.h and packet_reassembler.h to speak the same framing.
#pragma once

#include "net/list_client.h"
#include "net/login_request.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/notify_post.h"
#include "net/outgoing_packet.h"
#include "net/packet.h"
#include "net/packet_fields.h"
#include "net/packet_reassembler.h"
