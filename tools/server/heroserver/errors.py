"""Result codes the embedded server answers with. 10000 is success; the client shows any other code
as language text 20000000 + code, so the sample language table carries a text for each of these."""
OK = 10000
BAD_INPUT = 1            # a field is empty, too long or out of range
WRONG_PASSWORD = 2       # no such account, or the password does not match
ACCOUNT_TAKEN = 3        # registration with a name that exists
BAD_SESSION = 4          # an SDK session token the channel never issued
NOT_LOGGED_IN = 5        # a request that needs a login (or a ticket) came without one
NAME_REFUSED = 17        # a character name the name filter refuses
NAME_TAKEN = 18          # a character name that exists
NOT_FOUND = 10001        # an item, book or hero the player does not have
# The client answers these two with a box of its own (texts 20500164 and 20500165) rather than a toast.
NOT_ENOUGH_SILVER = 15001  # offers the exchange of gold for silver
NOT_ENOUGH_GOLD = 15002    # offers the recharge screen
# Exchange codes answer with a language text id rather than a result code.
EXCHANGE_DONE = 20000301
EXCHANGE_UNKNOWN = 20000302
EXCHANGE_USED = 20000303
