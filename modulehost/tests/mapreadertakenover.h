#pragma once

// Not a test: two more roles of the map picture reader stand-in
// (mapreaderstandin.cpp), which tst_mappicture starts as a user without
// capabilities.
//
//   mapreaderstandin-client <taken-over program> <Landlock ABI>
//                           <user namespaces> <thread before> <user's file>
//                           <user's folder>
// plays the client: it holds a secret in its memory and a descriptor of the
// user's file, starts the taken-over reader as the client starts the
// reader, relays its report on the standard output, then tells whether its
// memory and descriptor are as they were, says "ready" and waits to be
// killed.
//
//   mapreaderstandin-takenover <client pid> <Landlock ABI> <user namespaces>
//                              <thread before> <secret address>
//                              <secret size> <client's descriptor>
//                              <user's file> <user's folder>
// plays a reader that a picture took over: confined with
// confineMapPictureReader() as a kernel that offers Landlock of at most that
// ABI, and user namespaces or not (1 or 0), does, it tells its wall
// ("confined <ReadWall>", -1 when it is not confined: it then ends), tries
// to reach what is the user's (beside the settings and the store of a
// client kept in the program's folder, and a fontconfig file linked into
// another folder of the user's), and reports "<attempt> <errno>" a line (0:
// it went through), then "done", and waits for as long as it may live. With
// a thread before (1), it starts a thread before it is confined, which
// reads the user's file once the program goes on.

int clientStandIn(int argc, char **argv);
int takenOverReader(int argc, char **argv);
