#pragma once

// Account passwords in the local store: PBKDF2-HMAC-SHA256 with a random salt,
// as a self-describing text "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".

#include <string>

// The text to store for a password; "" when the random source or the hash fails.
std::string hashPassword(const std::string &password);
// Whether `password` matches the stored text; a text in the old form (the
// password as typed) is compared as it is. Constant time in the compared bytes.
bool verifyPassword(const std::string &password, const std::string &stored);
// Starts the crypto library with its configuration, which registers its
// clean-up at exit. Exit handlers run in reverse order: started before the
// handler that joins the workers, it is still there when they end, so their
// per-thread state is freed.
void startPasswordHashing();
