#!/usr/bin/python3
"""Signs requests with botocore's S3 SigV4 signer, the reference for the signing tests.

Input, one request per line, fields separated by tabs, each field hex-encoded UTF-8:
  method scheme host bucketInPath key query headers body accessKey secretKey token region
  unsignedPayload amzDate
query and headers are lists: items separated by U+001F, name and value by U+001E.
Output, per request: the encoded path, the signature and the canonical request (hex).
"""
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.config import Config
from botocore.credentials import Credentials
from botocore.utils import percent_encode


def pairs(text):
    return [tuple(item.split('\x1e', 1)) for item in text.split('\x1f') if item]


def sign(fields):
    (method, scheme, host, bucket_in_path, key, query, headers, body, access_key,
     secret_key, token, region, unsigned, amz_date) = fields
    # The object key goes into the path as botocore's serializer puts it there.
    path = '/'
    if bucket_in_path:
        path += percent_encode(bucket_in_path, safe='') + ('/' if key else '')
    path += percent_encode(key, safe='/~')
    request = AWSRequest(method=method, url=f'{scheme}://{host}{path}',
                         headers=dict(pairs(headers)), data=body.encode('utf-8'),
                         params=dict(pairs(query)))
    request.context['timestamp'] = amz_date
    if unsigned == '1':
        request.context['client_config'] = Config(s3={'payload_signing_enabled': False})
    auth = S3SigV4Auth(Credentials(access_key, secret_key, token or None), 's3', region)
    auth._modify_request_before_signing(request)
    canonical = auth.canonical_request(request)
    signature = auth.signature(auth.string_to_sign(request, canonical), request)
    return path, signature, canonical


def main():
    for line in sys.stdin:
        line = line.rstrip('\n')
        if not line:
            continue
        fields = [bytes.fromhex(f).decode('utf-8') for f in line.split('\t')]
        path, signature, canonical = sign(fields)
        print(path)
        print(signature)
        print(canonical.encode('utf-8').hex())


if __name__ == '__main__':
    main()
