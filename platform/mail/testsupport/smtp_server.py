#!/usr/bin/python3
"""Loopback SMTP server for the mail tests, on aiosmtpd.

Listens on 127.0.0.1 at a free port and prints one JSON line first:
{"port": N, "ca": "<dir>/ca.pem", "other_ca": "<dir>/other-ca.pem"}.
Then, for every connection that ends, one JSON line recording it: the
commands in order, whether TLS was on and how, the AUTH mechanism with the
credentials, the envelope, the raw message (base64) and its decoded parts.
The server stops when its standard input closes.

Modes (--tls): "starttls" offers STARTTLS and AUTH only after it;
"implicit" speaks TLS from the first byte; "none" offers no TLS at all and
AUTH in clear; "silent" accepts connections and never answers.
AUTH offers LOGIN, PLAIN and CRAM-MD5, and NTLM with --ntlm: the type-1
message is answered with a fixed type-2 challenge and the type-3 one is
accepted for the expected user name (the NTLM response itself is not
checked); the types received are recorded in order. Certificates come from a
CA made with openssl in --dir (made once, reused when present).
"""

import argparse
import asyncio
import base64
import email
import email.policy
import hmac
import json
import os
import secrets
import ssl
import subprocess
import struct
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, MISSING


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_ca(directory, name):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "30",
            "-subj", "/CN=Loopback test " + name,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)


def make_certificates(directory):
    if os.path.exists(os.path.join(directory, "server.pem")):
        return
    os.makedirs(directory, exist_ok=True)
    make_ca(directory, "ca")
    make_ca(directory, "other-ca")
    with open(os.path.join(directory, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost",
            cwd=directory)
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem.tmp", "-days", "30",
            "-extfile", "server.ext", cwd=directory)
    os.replace(os.path.join(directory, "server.pem.tmp"), os.path.join(directory, "server.pem"))


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


def b64(data):
    return base64.b64encode(data).decode("ascii")


class Handler:
    def __init__(self, options):
        self.options = options

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.options.reject:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        server.record["mail_from"] = envelope.mail_from
        server.record["rcpt"] = list(envelope.rcpt_tos)
        content = envelope.original_content or envelope.content
        server.record["data"] = b64(content)
        message = email.message_from_bytes(content, policy=email.policy.default)
        server.record["subject"] = str(message["Subject"]) if message["Subject"] is not None else None
        server.record["from"] = str(message["From"])
        server.record["to"] = str(message["To"])
        server.record["content_type"] = message.get_content_type()
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            parts.append({"type": part.get_content_type(),
                          "charset": part.get_content_charset(),
                          "filename": part.get_filename(),
                          "payload": b64(part.get_payload(decode=True) or b"")})
        server.record["parts"] = parts
        return "250 Message accepted"

    async def auth_CRAM__MD5(self, server, args):
        challenge = "<%s@loopback>" % secrets.token_hex(8)
        answer = await server.challenge_auth(challenge)
        if answer is MISSING:
            return AuthResult(success=False)
        login, _, digest = answer.decode("utf-8", "replace").rpartition(" ")
        expected = hmac.new(self.options.password.encode(), challenge.encode(), "md5").hexdigest()
        good = login == self.options.user and hmac.compare_digest(digest, expected)
        server.record["mechanism"] = "CRAM-MD5"
        server.record["login"] = login
        server.record["password"] = self.options.password if good else None
        server.record["authenticated"] = good
        server.record["auth_tls"] = server.record_tls()
        return AuthResult(success=good, handled=False)


    async def auth_NTLM(self, server, args):
        server.record["mechanism"] = "NTLM"
        server.record["auth_tls"] = server.record_tls()
        types = server.record["ntlm_types"]
        # A first message may come with the command itself.
        message = base64.b64decode(args[1]) if len(args) > 1 else await server.challenge_auth("", encode_to_b64=False)
        if message is MISSING or ntlm_type(message) != 1:
            return AuthResult(success=False, handled=False)
        types.append(1)
        message = await server.challenge_auth(ntlm_challenge(), encode_to_b64=True)
        if message is MISSING or ntlm_type(message) != 3:
            return AuthResult(success=False, handled=False)
        types.append(3)
        flags, = struct.unpack_from("<I", message, 60) if len(message) >= 64 else (0,)
        login = ntlm_field(message, 36, unicode=bool(flags & 1))
        server.record["login"] = login
        good = login == self.options.user
        server.record["authenticated"] = good
        return AuthResult(success=good, handled=False)


NTLM_SIGNATURE = b"NTLMSSP\0"


def ntlm_type(message):
    if not isinstance(message, bytes) or len(message) < 12 or not message.startswith(NTLM_SIGNATURE):
        return None
    return struct.unpack_from("<I", message, 8)[0]


def ntlm_field(message, offset, unicode):
    """A security buffer (length, allocated, offset) of an NTLM message, decoded."""
    length, _, start = struct.unpack_from("<HHI", message, offset)
    raw = message[start:start + length]
    return raw.decode("utf-16-le" if unicode else "latin-1", "replace")


def ntlm_challenge():
    """A type-2 message: target name, Unicode + NTLM + target flags, an 8-byte challenge."""
    target = "LOOPBACK".encode("utf-16-le")
    header = 48
    flags = 0x00000001 | 0x00000004 | 0x00000200 | 0x00010000  # unicode, target, NTLM, domain target
    return (NTLM_SIGNATURE + struct.pack("<I", 2)
            + struct.pack("<HHI", len(target), len(target), header)
            + struct.pack("<I", flags)
            + bytes.fromhex("0123456789abcdef")
            + bytes(8)
            + struct.pack("<HHI", 0, 0, header + len(target))
            + target)


COMMANDS = {"HELO", "EHLO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET", "NOOP",
            "VRFY", "QUIT"}


class RecordingSMTP(SMTP):
    def __init__(self, *args, implicit_tls=False, **kwargs):
        super().__init__(*args, **kwargs)
        self.implicit_tls = implicit_tls
        self.record = {"commands": [], "tls": implicit_tls, "tls_mode": "implicit" if implicit_tls else None,
                       "mechanism": None, "login": None, "password": None, "auth_tls": None,
                       "authenticated": False, "ntlm_types": []}
        self.emitted = False
        self.in_data = False

    def record_tls(self):
        return self.implicit_tls or self._tls_protocol is not None

    def connection_made(self, transport):
        first = self.transport is None
        super().connection_made(transport)
        if first:
            reader = self._reader
            original = reader.readuntil

            async def readuntil(separator=b"\n"):
                line = await original(separator)
                if self.in_data:
                    self.in_data = line.rstrip(b"\r\n") != b"."
                    return line
                verb = line.strip().split(b" ", 1)[0].decode("ascii", "replace").upper()
                if verb in COMMANDS:
                    self.record["commands"].append(verb)
                    self.in_data = verb == "DATA"
                return line
            reader.readuntil = readuntil
        else:
            self.record["tls"] = True
            self.record["tls_mode"] = "starttls"

    def connection_lost(self, error):
        if not self.emitted:
            self.emitted = True
            emit(self.record)
        super().connection_lost(error)


def authenticator(options):
    def check(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        password = auth_data.password.decode("utf-8", "replace")
        server.record["mechanism"] = mechanism
        server.record["login"] = login
        server.record["password"] = password
        server.record["auth_tls"] = server.record_tls()
        good = login == options.user and password == options.password
        server.record["authenticated"] = good
        return AuthResult(success=good, auth_data=auth_data)
    return check


class Silent(asyncio.Protocol):
    def connection_made(self, transport):
        self.transport = transport

    def connection_lost(self, error):
        emit({"commands": [], "silent": True})


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--tls", choices=["starttls", "implicit", "none", "silent"], default="starttls")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--ntlm", action="store_true")
    options = parser.parse_args()

    make_certificates(options.dir)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(options.dir, "server.pem"), os.path.join(options.dir, "server.key"))

    loop = asyncio.get_running_loop()
    handler = Handler(options)

    def factory():
        if options.tls == "silent":
            return Silent()
        smtp = RecordingSMTP(
            handler,
            hostname="loopback",
            decode_data=False,
            tls_context=context if options.tls == "starttls" else None,
            require_starttls=False,
            auth_required=False,
            auth_require_tls=options.tls != "none",
            authenticator=authenticator(options),
            auth_exclude_mechanism=[] if options.ntlm else ["NTLM"],
            implicit_tls=options.tls == "implicit",
            loop=loop)
        return smtp

    server = await loop.create_server(factory, host="127.0.0.1", port=0,
                                      ssl=context if options.tls == "implicit" else None)
    port = server.sockets[0].getsockname()[1]
    emit({"port": port, "ca": os.path.join(options.dir, "ca.pem"),
          "other_ca": os.path.join(options.dir, "other-ca.pem")})

    # Stop when the test closes our standard input.
    stop = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: stop.done() or (sys.stdin.buffer.read1(4096) or stop.set_result(None)))
    await stop
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
